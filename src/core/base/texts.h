#pragma once
// Every message, caption and fixed text the user sees, used as they stand.
#include <initializer_list>
#include <string>
#include <string_view>

namespace coppervent::texts {

// Start-up and the board header.
inline constexpr std::string_view NoFilePath = "No XML or VelmoraXML file fullpath.";
// The quotes around the name belong to the text, so the argument is the bare path: board.xml gives
// File "board.xml" not exists.
inline constexpr std::string_view FileNotExists = "File \"%s\" not exists.";
inline constexpr std::string_view NoRootElement = "No root element of document.";
inline constexpr std::string_view NoUnitsAttribute = "No \"Units\" attribute in node \"Source\".";
inline constexpr std::string_view IncorrectUnits = "Incorrect \"Units\" attribute value in \"Source\" node.";
inline constexpr std::string_view NoSourceChildren = "No children of \"Source\" node.";
inline constexpr std::string_view NoBoardNode = "No \"Board\" node in \"Source\" node.";
inline constexpr std::string_view NoBoardChildren = "No children of \"Board\" node.";
inline constexpr std::string_view NoSettingsNode = "No \"Settings\" node in \"Board\" node.";
inline constexpr std::string_view NoLineWidthNode = "No \"LineWidth\" node in \"Settings\" node.";
inline constexpr std::string_view NoCopperLayersNode = "No \"CopperLayers\" node in \"Board\" node.";
// The id is what is missing, so the layer can only be named by its number.
inline constexpr std::string_view CopperLayerNoId = "Copper layer #%d: no \"Id\" attribute.";
inline constexpr std::string_view CopperLayerIncorrectId = "Copper layer #%d: incorrect \"Id\" attribute value.";
inline constexpr std::string_view NothingSelected = "No selected nets traces and/or segments or shapes.";
// The path comes first, then the reason. The full stop is part of this text, so a reason that ends
// with its own would show two.
inline constexpr std::string_view CannotOpenFile = "File \"%s\" cannot be opened: %s.";
// The second placeholder takes a noun with its article, the form the Kind texts below have: File
// "x" is a directory, not a regular file.
inline constexpr std::string_view NotARegularFile = "File \"%s\" is %s, not a regular file.";
inline constexpr std::string_view KindDirectory = "a directory";
inline constexpr std::string_view KindFifo = "a named pipe (FIFO)";
inline constexpr std::string_view KindCharacterDevice = "a character device";
inline constexpr std::string_view KindBlockDevice = "a block device";
inline constexpr std::string_view KindSocket = "a socket";
inline constexpr std::string_view KindOther = "a special file";
inline constexpr std::string_view FileChangedWhileRead = "File \"%s\" changed while it was being read.";

// Nets.
inline constexpr std::string_view NetNoChildNodes = "Net #%d: no child nodes.";
// Without a usable name a net is told by its number; the point messages below, which need a name,
// put it in the same place instead.
inline constexpr std::string_view NetNoName = "Net #%d: no \"Name\" attribute.";
inline constexpr std::string_view NetIncorrectName = "Net #%d: incorrect \"Name\" attribute value.";
inline constexpr std::string_view PointNoWidth = "Net %s: point #%d: no \"Width\" attribute.";
inline constexpr std::string_view PointIncorrectWidth = "Net %s: point #%d: incorrect \"Width\" attribute value.";
inline constexpr std::string_view PointNoLay = "Net %s: point #%d: no \"Lay\" attribute.";
inline constexpr std::string_view PointIncorrectLay = "Net %s: point #%d: incorrect \"Lay\" attribute value.";
// The general form takes net, point number and attribute name. Filled with GND, 3 and Width it
// reads exactly like PointNoWidth, so a change of wording belongs in both.
inline constexpr std::string_view PointNoAttribute = "Net %s: point #%d: no \"%s\" attribute.";
inline constexpr std::string_view PointIncorrectAttribute = "Net %s: point #%d: incorrect \"%s\" attribute value.";

// The main window.
inline constexpr std::string_view Caption = "Velmora Plugin: Coppervent v%s";
inline constexpr std::string_view GroupNets = "Nets";
inline constexpr std::string_view GroupSolderMask = "Solder Mask";
inline constexpr std::string_view GroupShapes = "Shapes";
inline constexpr std::string_view LabelRegion = "Open Mask for";
inline constexpr std::string_view LabelSwell = "Mask Swell";
inline constexpr std::string_view ButtonOK = "OK";
inline constexpr std::string_view ButtonCancel = "Cancel";
inline constexpr std::string_view ButtonPreview = "Preview";
inline constexpr std::string_view ButtonShowInPreview = "Show in preview";
inline constexpr std::string_view RegionSegments = "Selected Segments";
inline constexpr std::string_view RegionTraces = "Selected Traces";
inline constexpr std::string_view RegionNets = "Selected Nets";
inline constexpr std::string_view HeaderNetName = "Name";
inline constexpr std::string_view HeaderTraces = "Traces";
inline constexpr std::string_view HeaderSegments = "Segments";
inline constexpr std::string_view HeaderShape = "Shape";
inline constexpr std::string_view HeaderLayer = "Layer";
inline constexpr std::string_view HeaderNet = "Net";
inline constexpr std::string_view HeaderShapeType = "Type";
// A shape, everywhere it is named: its place among the children of Shapes,
// from 0, then where it lies (the centre of its box) with the unit. Where ','
// is the decimal mark the two coordinates are parted by ';'.
inline constexpr std::string_view ShapeNumber = "Shape #%d";
inline constexpr std::string_view ShapePlace = "%s at (%s, %s %s)";
inline constexpr std::string_view ShapePlaceDecimalComma = "%s at (%s; %s %s)";
inline constexpr std::string_view CountFormat = "%d*/%d";

// The warning dialog.
inline constexpr std::string_view WarningCaption = "Warning";
// The compiler joins these literals with nothing between them, so the "\r\n" in the middle is the
// only thing that separates the two sentences.
inline constexpr std::string_view WarningText =
    "Some segments of the network(s) have a width incompatible with the specified size of the solder mask."
    "\r\n"
    "For such segments, the solder mask will not be opened.";
inline constexpr std::string_view WarningQuestion = "Do you want to continue?";
inline constexpr std::string_view ButtonYes = "Yes";
inline constexpr std::string_view ButtonNo = "No";
inline constexpr std::string_view HeaderTrace = "Trace";
inline constexpr std::string_view HeaderSegment = "Segment";
inline constexpr std::string_view HeaderWidth = "Width";
inline constexpr std::string_view HeaderMask = "Mask";
inline constexpr std::string_view HeaderCopperLayer = "Copper Layer";

// The conflict dialog and the conflict lists.
inline constexpr std::string_view ConflictCaption = "Mask Openings";
inline constexpr std::string_view ConflictText =
    "Some openings uncover copper of another net, or leave a mask web between openings of different nets"
    " narrower than the minimum web.";
inline constexpr std::string_view ConflictQuestion = "Do you want to write the openings anyway?";
inline constexpr std::string_view HeaderItem = "Item";
inline constexpr std::string_view HeaderOtherItem = "Other Item";
inline constexpr std::string_view HeaderKind = "Kind";
inline constexpr std::string_view HeaderGap = "Gap";
inline constexpr std::string_view HeaderPosition = "Position";
inline constexpr std::string_view HeaderSide = "Side";
inline constexpr std::string_view HeaderOtherNet = "Other Net";
inline constexpr std::string_view HeaderConflicts = "Conflicts";
// A length's heading with its unit: "Gap (mm)".
inline constexpr std::string_view HeaderWithUnit = "%s (%s)";
// A length in the terminal: "0.06 mm".
inline constexpr std::string_view LengthWithUnit = "%s %s";
inline constexpr std::string_view SideTop = "top";
inline constexpr std::string_view SideBottom = "bottom";
// "2430 conflicts in 151 groups: 61 exposes, 2369 web"
inline constexpr std::string_view ConflictTotals = "%s in %s: %s exposes, %s web";
inline constexpr std::string_view CountConflict = "conflict";
inline constexpr std::string_view CountGroup = "group";
// After the first groups in the terminal.
inline constexpr std::string_view ConflictMoreGroups = "\xe2\x80\xa6 and %s more groups (every pair: --report FILE)";
inline constexpr std::string_view ConflictPictureEmpty = "Select a group to see its worst conflict.";
// The picture's legend, and how to move about in it.
inline constexpr std::string_view ConflictLegendItem = "Opening's copper";
inline constexpr std::string_view ConflictLegendOther = "Other item";
inline constexpr std::string_view ConflictLegendAround = "Copper around";
inline constexpr std::string_view ConflictLegendOpening = "Mask opening";
inline constexpr std::string_view ConflictLegendGap = "Gap";
inline constexpr std::string_view ConflictPictureHint = "Wheel: zoom \xC2\xB7 drag: move \xC2\xB7 double-click: fit";
inline constexpr std::string_view ConflictExposes = "exposes";
inline constexpr std::string_view ConflictWeb = "web";
inline constexpr std::string_view NoNet = "(no net)";
inline constexpr std::string_view ConflictSegmentItem = "Net %s, trace #%d, segment #%d";
// The shape as ShapeNumber or ShapePlace name it, then its net.
inline constexpr std::string_view ConflictShapeItem = "%s, net %s";
inline constexpr std::string_view ConflictPosition = "X %s, Y %s";
// Where ',' is the decimal mark: "X 0; Y 0,22".
inline constexpr std::string_view ConflictPositionDecimalComma = "X %s; Y %s";
inline constexpr std::string_view LeftOutTooNarrow = "too narrow for the swell";
inline constexpr std::string_view LeftOutNotFinite = "opening not finite";
inline constexpr std::string_view LeftOutCrossesItself = "outline crosses itself";
inline constexpr std::string_view LeftOutInnerLayer = "inner copper layer: no solder mask";

// The check of the shapes' openings against their copper, just before the save.
inline constexpr std::string_view OpeningMissesCopper =
    "Internal check failed for Shape #%d (net %s): its opening does not cover its copper; nothing was written.";
inline constexpr std::string_view OpeningBeyondCopper =
    "Internal check failed for Shape #%d (net %s): its opening reaches beyond its copper; nothing was written.";
inline constexpr std::string_view OpeningReachesTooFar =
    "Internal check failed for Shape #%d (net %s): its opening reaches more than twice the swell beyond its copper; "
    "nothing was written.";

// Saving.
inline constexpr std::string_view BoardChangedOnDisk =
    "The board file has changed on disk since it was read; nothing was written.";
inline constexpr std::string_view BoardReplacedWhileSaving =
    "The board file \"%s\" was replaced by another program while it was being saved; "
    "its version was left as it is and nothing was written.";

// Version information.
inline constexpr std::string_view InfoNotAvailable = "<info not available>";

// Files that are not well-formed XML, or not a board we can keep: the message,
// then what is wrong.
inline constexpr std::string_view NotWellFormed = "The file \"%s\" is not well-formed XML: line %d, column %d: %s.";
// Takes the same four arguments in the same order as NotWellFormed: file, line, column, reason.
// That lets one call choose between the two texts without touching its arguments.
inline constexpr std::string_view NotSupported = "The file \"%s\" cannot be read: line %d, column %d: %s.";
inline constexpr std::string_view XmlSecondRoot = "a second root element \"%s\"";
inline constexpr std::string_view XmlTextOutsideRoot = "text outside the root element";
// XML allows the declaration only as the very first thing in a file; even a blank line before it
// makes it misplaced.
inline constexpr std::string_view XmlMisplacedDeclaration = "an XML declaration after the start of the file";
// One wording covers two cases, a document type after the root has begun and a repeated one, so it
// cannot tell the user which of them occurred.
inline constexpr std::string_view XmlMisplacedDoctype = "a document type declaration after the root element or a second one";
inline constexpr std::string_view XmlDuplicateAttribute = "the attribute \"%s\" is given twice";
inline constexpr std::string_view XmlUndefinedEntity = "a reference to the undefined entity \"%s\"";
inline constexpr std::string_view XmlBadReference = "a malformed character reference \"%s\"";
// The "&amp;" is shown to the user as it stands, as the text to type. Format changes nothing but
// %s and %d.
inline constexpr std::string_view XmlBareAmpersand = "a '&' that starts no reference (write \"&amp;\")";
inline constexpr std::string_view XmlLessThanInAttribute = "a '<' in the value of the attribute \"%s\"";
// XML reserves this sequence for the end of a CDATA section, so ordinary text has to write its '>'
// as a reference.
inline constexpr std::string_view XmlCdataEndInText = "\"]]>\" in text";
inline constexpr std::string_view XmlDoubleHyphen = "\"--\" inside a comment";
// Such declarations are legal XML. The reason therefore tells of a limit of the reader, not of a
// malformed file.
inline constexpr std::string_view XmlEntityDeclarations = "entity declarations are not supported";
// Differs from XmlBadReference, where the reference itself is misspelled: "&#0;" is correctly
// written but names a character XML excludes.
inline constexpr std::string_view XmlForbiddenReference = "a reference \"%s\" to a character that XML does not allow";
inline constexpr std::string_view XmlBadNameCharacter = "the name \"%s\" holds a character that XML does not allow in names";
inline constexpr std::string_view XmlDeclarationNoVersion = "an XML declaration that does not start with \"version\"";
inline constexpr std::string_view XmlDeclarationUnknown =
    "\"%s\" in the XML declaration (only version, encoding and standalone, in that order, once each)";
// First the item of the declaration, then its value: "version" and "abc" give an XML declaration
// whose version is "abc".
inline constexpr std::string_view XmlDeclarationBadValue = "an XML declaration whose %s is \"%s\"";
// A whole sentence with its own file name and full stop, so unlike the reasons above it is not put
// into NotWellFormed or NotSupported.
inline constexpr std::string_view UnsupportedEncoding =
    "The file \"%s\" declares the encoding \"%s\", which cannot be read.";
// The quoted argument is the encoding, not the net's name: a name that does not decode cannot be
// shown reliably, so the number identifies the net.
inline constexpr std::string_view NetNameNotInEncoding = "Net #%d: the name is not \"%s\" text.";
// An arc runs through its middle point to the point after it, so the third argument is the second
// plus one: a trace of 5 points with the mark on the last reports point #5 and the missing point
// #6.
inline constexpr std::string_view ArcWithoutEnd =
    "Net %s: point #%d has Arc=\"Y\", which marks the middle point of an arc, but the trace has no point #%d to end "
    "the arc.";

// The board file: reading, checking and saving.
inline constexpr std::string_view NotSingleTextValue = "Element \"%s\" (%s) does not hold a single text value.";
inline constexpr std::string_view CannotSave = "Cannot save \"%s\": %s.";
inline constexpr std::string_view CannotSaveError = "Cannot save \"%s\": %s: %s.";
inline constexpr std::string_view NoBoardRead = "no board was read";
inline constexpr std::string_view NoSourceElement = "the board has no \"Source\" element";
inline constexpr std::string_view NoBoardElement = "the board has no \"Board\" element";
inline constexpr std::string_view ElementEndNotFound = "cannot find the end of the \"%s\" element in the file";
inline constexpr std::string_view TooManySymbolicLinks = "too many levels of symbolic links";
inline constexpr std::string_view TargetNotRegular = "it is not a regular file";
inline constexpr std::string_view TargetOnReadOnlyFileSystem = "it is on a read-only file system";
inline constexpr std::string_view TargetNotWritable = "you may not write to it (%s)";
inline constexpr std::string_view TargetHardLinks =
    "it has %d hard links, and replacing it would leave the other names with the old content";
inline constexpr std::string_view CannotCreateTemporary = "Cannot create a temporary file in \"%s\": %s.";
inline constexpr std::string_view CannotOpenTemporary = "Cannot open the temporary file \"%s\": %s.";
inline constexpr std::string_view CannotKeepOwner = "its owner and group (%d:%d) cannot be kept";
inline constexpr std::string_view CannotSetPermissions = "cannot set the permissions";
inline constexpr std::string_view CannotCopyAttribute = "cannot copy its extended attribute \"%s\"";
inline constexpr std::string_view CannotWriteTemporary = "cannot write \"%s\"";
inline constexpr std::string_view DocumentNotWritten = "the document could not be written";
inline constexpr std::string_view CannotFlushTemporary = "cannot flush \"%s\" to disk";
inline constexpr std::string_view CannotCloseTemporary = "cannot close \"%s\"";
// The pairs of items in conflict that a report lists, kept aside while the run goes on.
inline constexpr std::string_view CannotSpoolConflicts = "Cannot keep the conflicts found in a temporary file: %s.";
inline constexpr std::string_view CannotReplace = "cannot replace \"%s\"";
inline constexpr std::string_view UnknownError = "unknown error";

// Both programs' --help: what they do, in the words that start their descriptions.
inline constexpr std::string_view ProgramPurpose =
    "Opens the solder mask over the selected copper of the board in FILE (a Velmora\n"
    "exchange file)";

// coppervent-cli.
inline constexpr std::string_view CliLeftOutYes = "Going on without them (--yes).";
inline constexpr std::string_view CliLeftOutNo = "Nothing was written; give --yes to go on without them.";
// Quiet, at the stop: the totals alone, then CliLeftOutNo.
inline constexpr std::string_view CliLeftOutTotals = "%s cannot take the swell. %s";
inline constexpr std::string_view CliConflictsYes = "Writing them anyway (--yes).";
inline constexpr std::string_view CliConflictsNo = "Nothing was written; give --yes to write them anyway.";
// The summary: what was opened, for which items, with which choices
// (SummaryChoices: the region, the swell and its unit), and where it went.
inline constexpr std::string_view SummaryChoices = "%s, swell %s %s";
inline constexpr std::string_view SummaryWrote = "Wrote %s for %s and %s (%s) to %s";
inline constexpr std::string_view SummaryWouldWrite = "Dry run: would write %s for %s and %s (%s) to %s";
inline constexpr std::string_view SummaryNothingNew = "Nothing new to write to %s (%s)";
inline constexpr std::string_view SummaryWouldWriteNothing = "Dry run: nothing new to write to %s (%s)";
inline constexpr std::string_view SummaryCopied = "Nothing new to write (%s): copied %s unchanged to %s";
inline constexpr std::string_view SummaryAlreadyOpen = "; %s already open";
inline constexpr std::string_view SummaryLeftOut = "; left out %s";
inline constexpr std::string_view SummaryLeftOutToo = " and %s";
inline constexpr std::string_view SummaryInnerLayer = "; %s on inner copper layers left out (no solder mask)";
// Earlier runs: the openings they wrote at other swells for the same copper.
inline constexpr std::string_view EarlierRunOpenings = "%s of an earlier run at %s";
inline constexpr std::string_view EarlierRunsOpenings = "%s of %s earlier runs at %s";
inline constexpr std::string_view EarlierSwellsSeparator = ", ";
inline constexpr std::string_view ReplaceEarlier = "Replace %s";
inline constexpr std::string_view CliEarlierFound =
    "Found %s: adding beside them; give --replace-earlier to replace them.";
inline constexpr std::string_view SummaryReplaced = "; replaced %s";
inline constexpr std::string_view SummaryWouldReplace = "; would replace %s";
inline constexpr std::string_view SummaryNoNewOpenings = "Wrote no new openings (%s) to %s";
inline constexpr std::string_view SummaryWouldWriteNoNew = "Dry run: would write no new openings (%s) to %s";
// Counted as "1 segment", "2 segments".
inline constexpr std::string_view CountOpening = "opening";
inline constexpr std::string_view CountSegment = "segment";
inline constexpr std::string_view CountShape = "shape";

// The board model.
// The model's own faults: a key taken twice or not there, an index past the end.
inline constexpr std::string_view DuplicateKey = "Duplicates not allowed";
// EItemNotFound and EDuplicateKey turn their texts into a std::string because std::runtime_error
// cannot be built from a string_view. They skip Format, so a placeholder added to either would be
// shown as it is.
inline constexpr std::string_view ItemNotFound = "Item not found";
// The argument is the index that was asked for. EListIndexError has no text of its own, so the
// code that throws it supplies the filled message.
inline constexpr std::string_view ListIndexOutOfBounds = "List index out of bounds (%d)";
// Three is what an arc needs: start, middle and end. The text has no placeholder, so it does not
// tell which index was asked for.
inline constexpr std::string_view SegmentFull = "A segment holds at most three points (list index out of bounds).";

// The preview picture.
// The legend: one label a layer, then the conflicts.
inline constexpr std::string_view PreviewBottomCopper = "Bottom copper";
inline constexpr std::string_view PreviewInnerCopper = "Inner copper";
inline constexpr std::string_view PreviewTopCopper = "Top copper";
inline constexpr std::string_view PreviewBottomOpening = "Bottom mask opening";
inline constexpr std::string_view PreviewTopOpening = "Top mask opening";
inline constexpr std::string_view PreviewOtherOpening = "Mask opening (no side)";
inline constexpr std::string_view PreviewBottomOpen = "Bottom mask, open already";
inline constexpr std::string_view PreviewTopOpen = "Top mask, open already";
inline constexpr std::string_view PreviewReplaced = "Earlier run, removed";
inline constexpr std::string_view PreviewConflicts = "Conflicts (%d)";
// The file's name, the swell and its unit.
inline constexpr std::string_view PreviewTitle = "%s \xE2\x80\x94 mask swell %s %s";
// The preview window: its caption, and how to move about in it.
inline constexpr std::string_view PreviewCaption = "Preview";
inline constexpr std::string_view PreviewHint =
    "Wheel: zoom \xC2\xB7 drag: move \xC2\xB7 click a ring: zoom in on it \xC2\xB7 double-click: whole board \xC2\xB7 Esc: close";
// Over the old picture while the new one is worked out and drawn.
inline constexpr std::string_view PreviewDrawing = "Drawing\xE2\x80\xA6";
// The choice of side.
inline constexpr std::string_view PreviewSideLabel = "Side:";
inline constexpr std::string_view PreviewSideBoth = "Both";
inline constexpr std::string_view PreviewSideTop = "Top";
inline constexpr std::string_view PreviewSideBottom = "Bottom";
// A conflict's tooltip: the item, the kind of conflict, the other item.
inline constexpr std::string_view PreviewConflictTitle = "%s %s %s";

// Progress of a long step, in the window's progress bar and on the terminal.
inline constexpr std::string_view ProgressParsing = "Parsing %s MB";
// ProgressText picks this text once the parse is done, when the total is known, and passes the
// nets read before the total: "120 of 4000 nets". The counts come from std::to_string, so they
// have no thousands separators.
inline constexpr std::string_view ProgressNets = "%d of %d nets";
// This step and the writing step report no counts, so ProgressText returns both texts unformatted.
inline constexpr std::string_view ProgressChecking = "Checking";
inline constexpr std::string_view ProgressWriting = "Writing";
// The swell field's tip while its text is not a number.
inline constexpr std::string_view SwellNotANumber = "Not a number: type the mask swell with ',' or '.' as decimal separator.";

// Fills %s and %d in order with the given texts. The arguments are data, never
// a format: a net named "100%s" appears as it is.
std::string Format(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace coppervent::texts
