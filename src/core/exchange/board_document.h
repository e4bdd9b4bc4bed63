#pragma once
// The exchange file the board was read from, kept for the save: its bytes and
// where the new elements go, and the mask shapes it held when it was read.
#include <string>

#include "exchange/already_open.h"
#include "file/xml_document.h"

namespace coppervent {

struct TBoardDocument {
  std::string SourceFileName;
  TXmlDocument XmlDocument;
  TMaskShapesInFile MaskShapesInFile;
};

}  // namespace coppervent
