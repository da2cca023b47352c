// The program's resource tables, registered once at start-up and looked up
// by id; a later registration of an id replaces an earlier one.
#include "platform/pm/pm_internal.h"

#include <mutex>

namespace {

std::mutex& ResourceMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<const ResourceSet*>& Sets() {
  static auto* sets = new std::vector<const ResourceSet*>;
  return *sets;
}

// Searches the newest set first.
template <class T, class Member>
const T* FindIn(Member member, ULONG id) {
  std::lock_guard<std::mutex> lock(ResourceMutex());
  const auto& sets = Sets();
  for (auto it = sets.rbegin(); it != sets.rend(); ++it)
    for (const T& item : (*it)->*member)
      if (item.id == id) return &item;
  return nullptr;
}

}  // namespace

void PmRegisterResources(const ResourceSet* set) {
  if (!set) return;
  std::lock_guard<std::mutex> lock(ResourceMutex());
  Sets().push_back(set);
}

const MenuTemplate* PmFindMenu(ULONG id) { return FindIn<MenuTemplate>(&ResourceSet::menus, id); }
const AccelTable* PmFindAccelTable(ULONG id) {
  return FindIn<AccelTable>(&ResourceSet::accelTables, id);
}
const DialogTemplate* PmFindDialog(ULONG id) {
  return FindIn<DialogTemplate>(&ResourceSet::dialogs, id);
}

namespace pmi {
const StringResource* FindString(ULONG id) {
  return FindIn<StringResource>(&ResourceSet::strings, id);
}
const BitmapResource* FindBitmap(ULONG id) {
  return FindIn<BitmapResource>(&ResourceSet::bitmaps, id);
}
}  // namespace pmi

LONG WinLoadString(HAB, HMODULE, ULONG id, LONG bufferSize, char* buffer) {
  const StringResource* s = pmi::FindString(id);
  // A string that is not there leaves the caller's default in the buffer.
  if (!s || !s->text) return 0;
  return pmi::CopyOut(s->text, bufferSize, buffer);
}
