#include "launcher/launcher.h"
#include "pc/terminal_platform.h"

int main() { return pc::run_on_terminal(run_launcher); }
