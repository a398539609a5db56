// The program's start-up: the application, its one window and the event loop.

#include "Forms.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    forms::Application->Initialize(argc, argv);
    forms::Application->CreateForm(Form1);
    return forms::Application->Run();
}
