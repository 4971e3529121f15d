/*
 * Stores owned string lists in order; a null list added becomes an empty one.
 */
#include "core/text/StringListList.h"

int TStringListList::Add(std::unique_ptr<TStringList> list) {
  if (!list) list = std::make_unique<TStringList>();
  lists_.push_back(std::move(list));
  return Count() - 1;
}
