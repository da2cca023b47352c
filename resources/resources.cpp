#include "resources/resources.h"

#include "resources/resource_parts.h"

// Resource sets kept beside their dialogs. Append a declaration and an entry.
const ResourceSet* LoginDialogResources();
const ResourceSet* UserDialogResources();
const ResourceSet* FindGroupDialogResources();
const ResourceSet* ArticleDialogResources();
const ResourceSet* ComposeDialogResources();
const ResourceSet* ArticleActionResources();
const ResourceSet* SettingsDialogResources();

namespace {

using ResourceSetSource = const ResourceSet* (*)();

constexpr ResourceSetSource kExtraSets[] = {
    LoginDialogResources,
    UserDialogResources,
    FindGroupDialogResources,
    ArticleDialogResources,
    ComposeDialogResources,
    ArticleActionResources,
    SettingsDialogResources,
};

ResourceSet Gather() {
  ResourceSet set;
  set.menus = ProgramMenus();
  set.accelTables = ProgramAccelTables();
  set.strings = ProgramStrings();
  set.dialogs = {AboutDialogTemplate()};
  for (auto part : {ToolbarBitmaps(), ComposeBitmaps(), IconBitmaps(), DecodeFrameBitmaps()})
    set.bitmaps.insert(set.bitmaps.end(), part.begin(), part.end());
  return set;
}

}  // namespace

const ResourceSet& ProgramResources() {
  static const ResourceSet set = Gather();
  return set;
}

void RegisterProgramResources() {
  PmRegisterResources(&ProgramResources());
  for (ResourceSetSource source : kExtraSets) PmRegisterResources(source());
}
