/*
 * Looks up a path's icon in the cache of the job's size and records the image list and index;
 * IsSame compares jobs by concrete class and inputs.
 */
#include "launcher/icons/IconJob.h"

#include <typeinfo>

#include "launcher/icons/Icon_Cache.h"

void TIconThreadWork::Execute() {
  TIconCacheHold cache(Size);
  ImageIndex = cache->GetIconIndex(Path, IconIndex);
  ImageList = cache->GetImageList();
}

bool TIconThreadWork::IsSame(const TThreadWork& other) const {
  if (typeid(other) != typeid(*this)) return false;
  const auto& o = static_cast<const TIconThreadWork&>(other);
  return o.Path == Path && o.IconIndex == IconIndex && o.Size == Size;
}
