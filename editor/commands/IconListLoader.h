// The icons a file holds, loaded on a thread of their own so that the window
// asking for them keeps taking keys: a large library takes seconds to read
// and to put into an image list.
// Only the newest request counts: a request that a newer one overtakes is
// dropped (between small batches of icons), and a request is begun only once
// no newer one has come for a moment, so that fast typing starts no loads at
// all. A finished load is announced by posting a message to a window, whose
// thread then takes the icons with Take.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <memory>

#include "ui/controls/ImageList.h"

namespace icon_list {

using TImages = std::unique_ptr<ui::TImageList>;

// Every large icon of the file in order, as images of size x size pixels;
// none for a file without icons. stop is asked before each icon: true
// abandons the load (the result is null).
TImages LoadImages(const std::string& file, int size, const std::function<bool()>& stop = {});

class TLoader {
 public:
  // Finished loads post message (wParam: the request's number) to window.
  TLoader(HWND window, UINT message, int size, DWORD settleMs = 120);
  ~TLoader();  // drops what is pending and waits for the thread
  TLoader(const TLoader&) = delete;
  TLoader& operator=(const TLoader&) = delete;

  // Asks for the icons of file; returns the request's number.
  unsigned Request(const std::string& file);
  // Drops the pending request, if any.
  void Cancel();
  // A request not yet taken.
  bool Pending() const;
  // On the message: the images of the newest request when number is that
  // request and it is done (then it is no longer pending); null otherwise.
  TImages Take(WPARAM number);

 private:
  void Run();

  HWND window_;
  UINT message_;
  int size_;
  DWORD settleMs_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::string file_;
  unsigned requested_ = 0;  // the newest request's number; 0 for none
  unsigned taken_ = 0;      // the last number taken or dropped
  unsigned done_ = 0;       // the number whose icons wait in result_
  TImages result_;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace icon_list
