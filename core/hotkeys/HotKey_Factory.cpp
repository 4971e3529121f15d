/*
 * A fixed table pairs each hotkey class's ClassInfo with a maker of a new item. CreateByClassId
 * matches the id against ClassInfo().ClassId and falls back to id 0. Clone and Classes read the
 * same table, and HotKeyFactory hands out one shared instance.
 */
#include "core/hotkeys/HotKey_Factory.h"

#include <string>

#include "core/hotkeys/Hotkey_Item_Global.h"
#include "core/hotkeys/Hotkey_Item_Local.h"

namespace {

struct TClassRow {
  THotKeyClassInfo (*Info)();
  std::unique_ptr<THotKeyItem> (*Make)();
};

// The table's order is the order Classes() returns.
const TClassRow kClasses[] = {
    {&TLocalHotKeyItem::ClassInfo, [] { return std::unique_ptr<THotKeyItem>(new TLocalHotKeyItem); }},
    {&TGlobalHotKeyItem::ClassInfo, [] { return std::unique_ptr<THotKeyItem>(new TGlobalHotKeyItem); }},
};

}  // namespace

ECannotFindHotKeyClassError::ECannotFindHotKeyClassError(int classId)
    : std::runtime_error("Cannot Find HotKeyClass " + std::to_string(classId)) {}

std::unique_ptr<THotKeyItem> THotKeyFactory::CreateByClassId(uint8_t classId) const {
  for (const auto& row : kClasses)
    if (row.Info().ClassId == classId) return row.Make();
  // At most one fallback: an unmatched nonzero id retries with 0, and an unmatched 0 raises.
  if (classId != 0) return CreateByClassId(0);
  throw ECannotFindHotKeyClassError(0);
}

std::unique_ptr<THotKeyItem> THotKeyFactory::Clone(const THotKeyItem& item) const {
  // The copy is made by the item's own class id, then Assign copies the item's data into it.
  auto copy = CreateByClassId(item.GetClassId());
  copy->Assign(&item);
  return copy;
}

std::vector<THotKeyClassInfo> THotKeyFactory::Classes() {
  std::vector<THotKeyClassInfo> r;
  for (const auto& row : kClasses) r.push_back(row.Info());
  return r;
}

const THotKeyFactory& HotKeyFactory() {
  static THotKeyFactory factory;
  return factory;
}
