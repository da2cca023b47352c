#include "app/startup.h"
#include "platform/os/services.h"

int main() {
  // Workers may still run; they end with the process, without static
  // destructors running under them.
  OsQuickExit(TideWellMain());
}
