#pragma once
// The few platform-style errors of reading and saving. Reading faults of the
// board itself are not exceptions: they are messages returned to the flow.
#include <stdexcept>
#include <string>

#include "base/texts.h"

namespace coppervent {

class ECoppervent : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A file that is not well-formed XML, or an element that holds elements where text is expected.
class EXmlError : public ECoppervent {
public:
  using ECoppervent::ECoppervent;
};

// A second default line width under a key already taken.
class EDuplicateKey : public ECoppervent {
public:
  EDuplicateKey() : ECoppervent(std::string(texts::DuplicateKey)) {}
};

class EItemNotFound : public ECoppervent {
public:
  EItemNotFound() : ECoppervent(std::string(texts::ItemNotFound)) {}
};

// An index past the end of a list, e.g. an arc whose middle point is the trace's last point.
class EListIndexError : public ECoppervent {
public:
  using ECoppervent::ECoppervent;
};

// The result could not be saved; the original file is unchanged.
class ESaveError : public ECoppervent {
public:
  using ECoppervent::ECoppervent;
};

}  // namespace coppervent
