#pragma once
// Reading the exchange file into the board model. Board faults are shown through
// ui and end the load with false; XML faults raise EXmlError, a duplicate default
// line width EDuplicateKey, an arc without its last point EListIndexError.
#include <string>

#include "file/xml_nodes.h"
#include "exchange/program_state.h"
#include "base/message_sink.h"

namespace coppervent {

bool LoadExchangeFile(TProgramState& state, const std::string& firstArgument, IMessageSink& ui);
bool ReadNet(TProgramState& state, const TXmlElement& node, int n, IMessageSink& ui);
// Adds a selected signal shape to ShapeList and returns it; null when it does not qualify.
TShapeBase* ReadShape(TProgramState& state, const TXmlElement& node);
// A signal shape on the top or bottom copper, selected or not; null when it does not qualify.
std::unique_ptr<TShapeBase> ReadSignalShape(const TProgramState& state, const TXmlElement& node);
// A shape as ReadSignalShape made it, made again from the shape instead of its element.
std::unique_ptr<TShapeBase> CopySignalShape(const TShapeBase& shape);

}  // namespace coppervent
