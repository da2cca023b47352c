// The string table.
#include "resources/resource_ids.h"
#include "resources/resource_parts.h"

std::vector<StringResource> ProgramStrings() {
  // The title buffer holds 31 characters; this text fills it exactly.
  return {{STR_TITLE, "TideWell v0.99b5- Final Beta - "}};
}
