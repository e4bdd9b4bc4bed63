#pragma once
// Reading the exchange file into the board model. Board faults are shown through
// ui and end the load with false; XML faults raise EXmlError, a duplicate default
// line width EDuplicateKey, an arc without its last point EListIndexError.
#include <string>

#include "file/xml_nodes.h"
#include "base/progress.h"
#include "board/board.h"
#include "exchange/board_document.h"
#include "base/message_sink.h"

namespace coppervent {

// The board into board, the file it came from into document; the reading's
// progress into progress, whose cancel stops it.
bool LoadExchangeFile(TBoard& board, TBoardDocument& document, TProgress& progress, const std::string& firstArgument,
                      IMessageSink& ui);
bool ReadNet(TBoard& board, const TXmlElement& node, int n, IMessageSink& ui);
// Adds a selected signal shape to ShapeList and returns it; null when it does not qualify.
TShapeBase* ReadShape(TBoard& board, const TXmlElement& node);
// A signal shape on the top or bottom copper, selected or not; null when it does not qualify.
std::unique_ptr<TShapeBase> ReadSignalShape(const TBoard& board, const TXmlElement& node);
// A shape as ReadSignalShape made it, made again from the shape instead of its element.
std::unique_ptr<TShapeBase> CopySignalShape(const TShapeBase& shape);

}  // namespace coppervent
