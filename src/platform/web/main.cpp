// quintrix.js: the game in a web page.
#include "platform/web/web.h"

int main() {
  const int status = RunWebGame();
  quintrix_program_ended(status);
  return status;
}
