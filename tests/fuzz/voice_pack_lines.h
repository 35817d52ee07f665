#pragma once

// A few of the game's lines as the asset build's voice report lists them: the lines a pack may
// hold in the voice pack target and in the pack its seed is made from.
inline constexpr const char* kVoicePackLines =
    "path\tkind\tduration_s\tlead_ms\tpeak_dbfs\twords\n"
    "sfx/baker/game_intro.mp3\tvoice\t3.2\t1.0\t-4.0\tLet's bake!\n"
    "sfx/baker/encouragement_1.mp3\tvoice\t1.6\t1.4\t-4.9\tYummy! Great decorating!\n"
    "sfx/doctor/game_intro.mp3\tvoice\t2.9\t1.1\t-5.0\tThe doctor needs you.\n"
    "sfx/teacher/info_teacher.mp3\tvoice\t4.1\t0.9\t-5.2\tA teacher helps children learn.\n";
