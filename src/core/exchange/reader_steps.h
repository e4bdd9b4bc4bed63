#pragma once
// The reading of the parsed board in steps, one for each part of the file, which
// reader.cpp runs in the file's order. Each step shows its own fault and answers
// false, which ends the reading. The header's steps live in reader.cpp, the
// nets' in reader_nets.cpp, the shapes' in reader_shapes.cpp.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/texts.h"
#include "file/text/declared_encoding.h"
#include "file/xml_nodes.h"
#include "base/progress.h"
#include "board/board.h"
#include "exchange/board_document.h"
#include "base/message_sink.h"

namespace coppervent::reader_detail {

// Shows the fault and answers false, which ends the reading.
inline bool ShowFault(IMessageSink& ui, std::string_view format, std::initializer_list<std::string_view> args = {}) {
  ui.ShowMessage(texts::Format(format, args));
  return false;
}

// Keeps messages until it is known whether they are the ones to show: a file
// that is not well-formed is refused as such, whatever its reading found, and
// a fault early in the file outranks one found later on another thread.
class THeldMessages final : public IMessageSink {
public:
  explicit THeldMessages(IMessageSink& ui) : FUi(ui) {}
  void ShowMessage(const std::string& text) override { FMessages.push_back(text); }
  void Release() {
    for (const std::string& text : FMessages) FUi.ShowMessage(text);
    FMessages.clear();
  }

private:
  IMessageSink& FUi;  // borrowed
  std::vector<std::string> FMessages;
};

class TBoardReader {
public:
  // All borrowed for the reading. The file's declared encoding is looked at
  // first: one we cannot read is refused before anything else.
  TBoardReader(TBoard& board, const TBoardDocument& document, TProgress& progress, IMessageSink& ui);

  // Source and its Units: the file's units, and the tolerances in them.
  bool ReadHeader();
  // Board, which must hold elements.
  bool ReadBoard();
  // Settings and its LineWidth: the default line widths.
  bool ReadSettings();
  // The ids of the copper layers, top first.
  bool ReadCopperLayers();
  // Every net in file order; on a large board the second half on a thread of its own.
  bool ReadNets();
  // The selected shapes into ShapeList, every signal shape into BoardCopper.
  void ReadShapes();

private:
  TBoard& FBoard;
  const TBoardDocument& FDocument;
  TProgress& FProgress;
  IMessageSink& FUi;
  const TDeclaredEncoding FEncoding;
  TXmlElement FSource;
  TXmlElement FBoardNode;
};

}  // namespace coppervent::reader_detail
