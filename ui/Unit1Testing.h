#pragma once

// For the window tests only; the program never calls it.
//
// The program runs once per process: Unit1's content, state and report, and Form1, live from
// start to exit. Tests that start the window many times in one process call this between
// runs, after the application has freed its forms (the Qt backend frees them when the
// QApplication ends): the run's data is as at program start again, and Form1 is null.
void ResetRunForTests();
