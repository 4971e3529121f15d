// The network listing of the plain path tests and listings (PathKindCheck.h,
// FolderListings.h), cached until the application is deactivated: its own unit, so
// that the path kind test and the listings both build on it.
#pragma once

#include <memory>
#include <string>

#include "core/text/StringList.h"

// "\\": every computer of every workgroup; anything else: the network listing
// of that path (see ListNetResources). A new list that the caller owns.
std::unique_ptr<TStringList> GetNetList(const std::string& path);
