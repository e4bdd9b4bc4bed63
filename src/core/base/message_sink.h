#pragma once
// Where a step that has something to tell people sends it: the reader reports
// a bad board through it, and every front end's user interface is one.
#include <string>

namespace coppervent {

class IMessageSink {
public:
  virtual ~IMessageSink() = default;
  virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace coppervent
