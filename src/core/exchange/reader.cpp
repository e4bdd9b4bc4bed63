// Reading the exchange file into the board model: the header (units, default
// line widths, copper layers), then every net and every shape, each a step of
// TBoardReader that ReadParsedBoard runs in the file's order. Board faults are
// shown through the user interface and end the load; XML-level faults throw,
// and so does a file that is not well-formed XML although pugixml took it, or
// that declares entities: the board is saved back, so it must be one we can keep.
//
// Only element children count as children: comments, processing instructions
// and stray text between elements are never taken for a net, a trace, a point,
// a copper layer or a shape.
#include "exchange/reader.h"

#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "base/ascii_text.h"
#include "base/errors.h"
#include "base/number_text.h"
#include "base/units.h"
#include "file/text/well_formed.h"
#include "exchange/reader_steps.h"

namespace coppervent {

namespace {

using reader_detail::ShowFault;
using reader_detail::TBoardReader;
using reader_detail::THeldMessages;

// Anything at the path, even what cannot be read (a directory, a loop of
// links), is left to the loading, which names what it is.
bool FileExists(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return std::filesystem::exists(status) || (error && error != std::errc::no_such_file_or_directory);
}

// A file we may not read or keep: not well-formed, or with entity declarations.
void RefuseFault(const TXmlDocument& document, const std::optional<TXmlFault>& fault) {
  if (!fault) return;
  throw EXmlError(texts::Format(fault->Unsupported ? texts::NotSupported : texts::NotWellFormed,
                                {document.FileName(), std::to_string(fault->Line), std::to_string(fault->Column),
                                 fault->What}));
}

// The board from the parsed tree, its parts in the file's order.
bool ReadParsedBoard(TBoard& board, const TBoardDocument& document, TProgress& progress, IMessageSink& ui) {
  TBoardReader reader(board, document, progress, ui);
  if (!reader.ReadHeader() || !reader.ReadBoard() || !reader.ReadSettings() || !reader.ReadCopperLayers() ||
      !reader.ReadNets())
    return false;
  reader.ReadShapes();
  return true;
}

}  // namespace

namespace reader_detail {

namespace {

// The default line width kinds and the keys each one fills, "Top" key first.
struct TLineWidthKind {
  const char* Element;
  const char* Keys[2];
};
constexpr TLineWidthKind LineWidthKinds[] = {
    {"Silk", {"Top Silk", "Bottom Silk"}},
    {"Assembly", {"Top Assy", "Bottom Assy"}},
    {"CompOutline", {"Top Outline", "Bottom Outline"}},
    {"Courtyard", {"Top Courtyard", "Bottom Courtyard"}},
    {"BoardOutline", {"Board Outline", nullptr}},
};

void ReadLineWidths(TBoard& board, const TXmlElement& lineWidth) {
  for (const TXmlElement& child : lineWidth.ChildElements()) {
    // The text is taken first, so a child holding elements fails whatever its name.
    const double w = TextToFloat(child.Text(), FileNumbers);
    for (const TLineWidthKind& kind : LineWidthKinds) {
      if (std::string_view(child.Name()) != kind.Element) continue;
      for (const char* key : kind.Keys)
        if (key) board.Settings.DefaultLineWidth().Add(key, w);
    }
  }
  board.Settings.DefaultLineWidth().Add("Default", ConvertUnits(luMm, board.FileUnits, 0.12));
}

}  // namespace

TBoardReader::TBoardReader(TBoard& board, const TBoardDocument& document, TProgress& progress, IMessageSink& ui)
    : FBoard(board),
      FDocument(document),
      FProgress(progress),
      FUi(ui),
      FEncoding(document.XmlDocument.Bytes(), document.SourceFileName) {}

bool TBoardReader::ReadHeader() {
  FSource = FDocument.XmlDocument.Top().FirstChild("Source");
  if (!FSource) return ShowFault(FUi, texts::NoRootElement);
  const TXmlAttribute units = FSource.Attribute("Units");
  if (!units) return ShowFault(FUi, texts::NoUnitsAttribute);
  FBoard.SourceUnits = AsciiLowerCase(units.Value());
  const int unitIndex = UnitIndexOf(FBoard.SourceUnits);
  if (unitIndex < 0) return ShowFault(FUi, texts::IncorrectUnits);
  FBoard.FileUnits = static_cast<TLengthUnit>(unitIndex);
  FBoard.Tolerances = TolerancesForUnits(FBoard.FileUnits);
  return true;
}

bool TBoardReader::ReadBoard() {
  if (!FSource.HasChildElements()) return ShowFault(FUi, texts::NoSourceChildren);
  FBoardNode = FSource.FirstChild("Board");
  if (!FBoardNode) return ShowFault(FUi, texts::NoBoardNode);
  if (!FBoardNode.HasChildElements()) return ShowFault(FUi, texts::NoBoardChildren);
  return true;
}

bool TBoardReader::ReadSettings() {
  const TXmlElement settings = FBoardNode.FirstChild("Settings");
  if (!settings) return ShowFault(FUi, texts::NoSettingsNode);
  const TXmlElement lineWidth = settings.FirstChild("LineWidth");
  if (!lineWidth) return ShowFault(FUi, texts::NoLineWidthNode);
  ReadLineWidths(FBoard, lineWidth);
  return true;
}

bool TBoardReader::ReadCopperLayers() {
  const TXmlElement copperLayers = FBoardNode.FirstChild("CopperLayers");
  if (!copperLayers.HasChildElements()) return ShowFault(FUi, texts::NoCopperLayersNode);
  const std::vector<TXmlElement> layers = copperLayers.ChildElements();
  FBoard.CopperLayerIds.assign(layers.size(), -1);
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string number = std::to_string(i);
    const TXmlAttribute id = layers[i].Attribute("Id");
    if (!id) return ShowFault(FUi, texts::CopperLayerNoId, {number});
    int32_t value = -1;
    if (!TryIntegerText(id.Value(), value)) value = -1;
    FBoard.CopperLayerIds[i] = value;
    if (value < 0) return ShowFault(FUi, texts::CopperLayerIncorrectId, {number});
  }
  return true;
}

}  // namespace reader_detail

bool LoadExchangeFile(TBoard& board, TBoardDocument& document, TProgress& progress, const std::string& firstArgument,
                      IMessageSink& ui) {
  document.SourceFileName = firstArgument;
  if (document.SourceFileName.empty()) return ShowFault(ui, texts::NoFilePath);
  if (!FileExists(document.SourceFileName)) return ShowFault(ui, texts::FileNotExists, {document.SourceFileName});
  std::error_code sizeUnknown;
  const std::uintmax_t size = std::filesystem::file_size(document.SourceFileName, sizeUnknown);
  if (!sizeUnknown) progress.SetBytes(size);
  document.XmlDocument.LoadFromFile(document.SourceFileName);
  progress.StopIfCancelled();
  document.MaskShapesInFile.Read(document.XmlDocument.Top().FirstChild("Source").FirstChild("Board").FirstChild("Shapes"),
                                 document.XmlDocument);
  // The walk for faults and the reading only look at the parsed tree and the
  // bytes, so they go on at once.
  auto fault = std::async(std::launch::async,
                          [&xml = std::as_const(document.XmlDocument)] { return xml.FindFault(); });
  THeldMessages held(ui);
  bool read = false;
  std::exception_ptr failure;
  try {
    read = ReadParsedBoard(board, document, progress, held);
  } catch (...) {
    failure = std::current_exception();
  }
  const std::optional<TXmlFault> found = fault.get();
  // A fault found in bytes that another program cut short meanwhile is no fault of the board's.
  document.XmlDocument.RefuseIfChangedWhileRead();
  RefuseFault(document.XmlDocument, found);
  if (failure) std::rethrow_exception(failure);
  held.Release();
  return read;
}

}  // namespace coppervent
