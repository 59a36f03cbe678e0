#pragma once
// Ending the program from inside a screen: the main event loop and every modal loop return, and a
// modal loop started afterwards returns at once.
#include <functional>

// Ends the program through the handler in force; by default QCoreApplication::exit(code).
void EndProgram(int code = 0);
// Tests replace the ending; an empty function restores the default.
void SetProgramEndHandler(std::function<void(int code)> handler);
