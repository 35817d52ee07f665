#!/usr/bin/env python3
"""Lighthouse's mobile performance figures for the browser build (npm's lighthouse, Debian's
Chromium), each site served by bench/web_wire.py's plain static host (only .js and .wasm
compressed) at full speed: Lighthouse's own simulated slow 4G and 4x slower CPU apply.

    python3 bench/web_lighthouse.py [--runs N] [--tablet] NAME=SITE ...

--tablet: a 1366 x 1024 tablet held sideways instead of Lighthouse's phone held upright (the
same mobile throttling).

Lighthouse is installed once into ~/.cache/jobtown-lighthouse with npm (it is not one of the
test's packages). Prints the median of N runs (default 1) of the score and its measures.
"""
import argparse
import functools
import http.server
import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_wire import Plain  # noqa: E402

PREFIX = os.path.join(os.path.expanduser("~"), ".cache", "jobtown-lighthouse")
CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")


class Quiet(Plain):
    def log_message(self, *args):
        pass


def lighthouse():
    cli = os.path.join(PREFIX, "node_modules", ".bin", "lighthouse")
    if not os.path.exists(cli):
        os.makedirs(PREFIX, exist_ok=True)
        subprocess.run(["npm", "install", "--prefix", PREFIX, "--no-audit", "--no-fund", "--loglevel=error",
                        "lighthouse@12"], check=True)
    return cli


def run(cli, site, tablet):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "report.json")
        env = {**os.environ, "CHROME_PATH": CHROMIUM}
        flags = "--headless=new --no-sandbox --enable-unsafe-swiftshader --use-angle=swiftshader"
        try:
            subprocess.run([cli, url, "--quiet", "--only-categories=performance", "--output=json",
                            f"--output-path={out}", f"--chrome-flags={flags}"]
                           + (["--screenEmulation.width=1366", "--screenEmulation.height=1024",
                               "--screenEmulation.deviceScaleFactor=1"] if tablet else []), check=True, env=env)
        finally:
            server.shutdown()
        with open(out) as f:
            report = json.load(f)
    audits = report["audits"]
    # A measure Lighthouse could not take (no largest paint, say) is NaN, with its reason.
    value = lambda key, scale: audits[key].get("numericValue", float("nan")) / scale  # noqa: E731
    for key in ("largest-contentful-paint", "interactive"):
        if "numericValue" not in audits[key]:
            print(f"web_lighthouse: {site}: {key}: {audits[key].get('errorMessage') or audits[key].get('explanation')}",
                  file=sys.stderr)
    return {
        "score": report["categories"]["performance"]["score"] or 0.0,
        "fcp_s": value("first-contentful-paint", 1000),
        "lcp_s": value("largest-contentful-paint", 1000),
        "tti_s": value("interactive", 1000),
        "tbt_ms": value("total-blocking-time", 1),
        "bytes_mb": value("total-byte-weight", 1e6),
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--tablet", action="store_true")
    ap.add_argument("sites", nargs="+", metavar="NAME=SITE")
    a = ap.parse_args()
    cli = lighthouse()
    print(f"{'site':<8} {'score':>6} {'FCP s':>7} {'LCP s':>7} {'TTI s':>7} {'TBT ms':>7} {'bytes':>9}")
    for named_site in a.sites:
        name, site = named_site.split("=", 1)
        runs = [run(cli, site, a.tablet) for _ in range(a.runs)]
        m = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
        print(f"{name:<8} {m['score']:>6.2f} {m['fcp_s']:>7.1f} {m['lcp_s']:>7.1f} {m['tti_s']:>7.1f}"
              f" {m['tbt_ms']:>7.0f} {m['bytes_mb']:>7.2f}MB", flush=True)


if __name__ == "__main__":
    main()
