// The editor program: the toolkit's entry creates the one MainApp.
#include "editor/frame/MainApp.h"

wxIMPLEMENT_APP_NO_MAIN(MainApp);

int main(int argc, char** argv) { return wxEntry(argc, argv); }
