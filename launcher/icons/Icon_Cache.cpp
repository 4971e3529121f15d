/*
 * Maps a path and icon index to an image-list index, with one cache per pixel size kept in a
 * process-wide vector behind one lock. GetIconIndex searches the recent list, then the extracted
 * list, for the key "path,index" and moves a hit to the front. On a miss, Load extracts an icon
 * for a missing path or an icon library, appends it to the system image list and records it in
 * both lists. Otherwise Load takes the shell's own index and records it in the recent list only.
 * LockIconCache must be paired with UnlockIconCache, and Load takes the factory lock while the
 * cache lock is held.
 */
#include "launcher/icons/Icon_Cache.h"

#include <memory>

#include "core/files/FileIO.h"
#include "core/text/Sjis.h"
#include "launcher/icons/Icon_Factory.h"

namespace {

// The lambda runs once, on the first call, through function-local static initialisation.
CRITICAL_SECTION& CacheLock() {
  static CRITICAL_SECTION* lock = [] {
    auto* cs = new CRITICAL_SECTION;  // lives as long as the process: workers may still ask at exit
    InitializeCriticalSection(cs);
    return cs;
  }();
  return *lock;
}

std::vector<std::unique_ptr<TIconCache>>& Caches() {
  static std::vector<std::unique_ptr<TIconCache>> caches;
  return caches;
}

}  // namespace

// ---- TIconKeyList ----

int TIconKeyList::IndexOf(std::string_view key) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (sjis::EqualsIgnoreCase(items_[i].Key, key)) return static_cast<int>(i);
  return -1;
}

// Index 0 or an out-of-range index leaves the list unchanged; index 3 of 5 moves that entry to 0
// and shifts entries 0 to 2 down by one.
void TIconKeyList::MoveToFront(int i) {
  if (i <= 0 || i >= Count()) return;
  Entry e = std::move(items_[static_cast<size_t>(i)]);
  items_.erase(items_.begin() + i);
  items_.insert(items_.begin(), std::move(e));
}

void TIconKeyList::Record(const std::string& key, int index) {
  int old = IndexOf(key);
  if (old >= 0) items_.erase(items_.begin() + old);
  items_.insert(items_.begin(), Entry{key, index});
  // A limit of 0 or less means no cap; with limit 100, a 101st entry drops the last, least recent
  // one.
  if (limit_ > 0 && Count() > limit_) items_.resize(static_cast<size_t>(limit_));
}

// ---- TIconCache ----

std::string TIconCache::MakeKey(const std::string& path, int iconIndex) { return path + "," + std::to_string(iconIndex); }

HIMAGELIST TIconCache::GetImageList() {
  if (!imageList_) {
    TIconFactoryHold factory;
    imageList_ = factory->GetSystemImageList(Small());
  }
  return imageList_;
}

int TIconCache::GetIconIndex(const std::string& path, int iconIndex) {
  const std::string key = MakeKey(path, iconIndex);
  for (TIconKeyList* list : {&recent_, &extracted_}) {
    int i = list->IndexOf(key);
    if (i >= 0) {
      list->MoveToFront(i);
      // The hit is now at 0, including when it already was there.
      return (*list)[0].Index;
    }
  }
  return Load(key);
}

int TIconCache::Load(const std::string& key) {
  // The index never holds a comma, so the last comma ends the path, however
  // many the path has.
  size_t comma = key.rfind(',');
  const std::string path = comma == std::string::npos ? key : key.substr(0, comma);
  // "C:\a,b.exe,3" gives path "C:\a,b.exe" and index 3; a non-numeric tail gives 0.
  const int iconIndex = comma == std::string::npos ? 0 : sjis::StrToIntDef(key.substr(comma + 1), 0);
  const std::string ext = sjis::ToLowerAscii(sjis::ExtractFileExt(path));

  TIconFactoryHold factory;
  int index = -1;
  const bool exists = fileio::FileExists(path) || fileio::DirectoryExists(path);
  // A library's first icon is its own too, as the manager shows it.
  if (!exists || ext == ".icl" || ext == ".cpl" || ext == ".exe" || ext == ".dll") {
    // Sizes above 16 take large icons, matching Small().
    HICON icon = size_ > 16 ? factory->GetLargeIcon(path, iconIndex) : factory->GetSmallIcon(path, iconIndex);
    if (icon) {
      HIMAGELIST list = GetImageList();
      if (list) index = ImageList_ReplaceIcon(list, -1, icon);
      // ImageList_ReplaceIcon copies the icon, so the handle is destroyed whether or not it was
      // added.
      DestroyIcon(icon);
      if (index >= 0) {
        recent_.Record(key, index);
        extracted_.Record(key, index);
      }
    }
  }
  if (index < 0) {
    index = size_ > 16 ? factory->GetLargeIconIndex(path) : factory->GetSmallIconIndex(path);
    // A path the shell knows nothing of is asked again next time.
    if (index >= 0) recent_.Record(key, index);
  }
  return index;
}

// ---- the lock and the list of caches ----

TIconCache& LockIconCache(int size) {
  // The lock stays held after return; the unique_ptr keeps each cache's address fixed as the
  // vector grows.
  EnterCriticalSection(&CacheLock());
  auto& caches = Caches();
  for (auto& c : caches)
    if (c->Size() == size) return *c;
  caches.push_back(std::make_unique<TIconCache>(size));
  return *caches.back();
}

void UnlockIconCache() { LeaveCriticalSection(&CacheLock()); }

void FreeIconCaches() {
  EnterCriticalSection(&CacheLock());
  // References handed out earlier no longer name a live cache.
  Caches().clear();
  LeaveCriticalSection(&CacheLock());
}
