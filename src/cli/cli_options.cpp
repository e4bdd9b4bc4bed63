#include "cli_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ostream>

#include "base/number_text.h"
#include "base/texts.h"
#include "base/units.h"
#include "base/versioninfo.h"
#include "terminal_text.h"

namespace coppervent {

namespace {

std::string Description() {
  return std::string(texts::ProgramPurpose) + " and saves the mask shapes into it, as \"OK\" in the window would.\n";
}

const char* const Footer =
    "Exit codes:\n"
    "  0  done (written, nothing new, or dry run); with --output the output file\n"
    "     always holds the result\n"
    "  1  bad command line, or the result could not be saved (FILE untouched)\n"
    "  2  FILE could not be read, or nothing in it is selected\n"
    "  3  some items cannot take the swell and --yes was not given (listed on\n"
    "     stderr; nothing written)\n"
    "  4  an opening would expose another net's copper or leave a mask web below\n"
    "     the minimum, and --yes was not given (listed on stderr; nothing written)\n"
    "\n"
    "Example:\n"
    "  coppervent-cli --region traces --swell 0.05 --units mm board.xml\n";

// CLI11 writes "[FILE]" for a positional it is not told to require; FILE is
// required, but checked here, after the unknown options, so that those are named first.
class TFormatter : public CLI::Formatter {
public:
  std::string make_usage(const CLI::App*, std::string name) const override {
    return "Usage: " + name + " [OPTIONS] FILE\n";
  }
  // "-r, --region", and long-only options lined up under the long names: the
  // layout of GNU tools, which help2man reads into the manual page.
  std::string make_option_name(const CLI::Option* option, bool positional) const override {
    if (positional) return option->get_name(true, false);
    std::string names = option->get_snames().empty() ? "    " : "";
    for (const std::string& name : option->get_snames()) names += "-" + name + ", ";
    for (const std::string& name : option->get_lnames()) names += "--" + name + ", ";
    return names.substr(0, names.size() - 2);
  }
};

// Region and unit names are taken in any case: "Nets", "MM".
std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::optional<TRegion> RegionNamed(const std::string& text) {
  const std::string name = LowerCase(text);
  if (name == "segments" || name == "0") return riSelectedSegments;
  if (name == "traces" || name == "1") return riSelectedTraces;
  if (name == "nets" || name == "2") return riSelectedNets;
  return std::nullopt;
}

const char* const ValidRegions = "segments, traces, nets (or 0, 1, 2)";
const char* const ValidUnits = "inch, mil, mm";

std::string Quote(const std::string& text) { return "'" + TerminalText(text) + "'"; }

// CLI11's own messages name its internal option list ("-s,--swell"); ours name
// the argument as the user typed it.
std::string ParseErrorMessage(const CLI::ParseError& error) {
  const std::string what = error.what();
  const std::string flagOverride = " was given a disallowed flag override";
  if (const size_t at = what.find(flagOverride); at != std::string::npos)
    return "option '--" + what.substr(0, at) + "' takes no value";
  const std::string missing = ": 1 required ";
  if (const size_t at = what.find(missing); at != std::string::npos && what.ends_with(" missing"))
    return "option '" + what.substr(0, at) + "' needs a value";
  return TerminalText(what);
}

// An option given with an empty value would otherwise fall back to its
// default in silence ("-o ''" would replace FILE).
std::string EmptyValueMessage(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_positional() || option->get_type_size() == 0 || option->count() == 0) continue;
    for (const std::string& value : option->results())
      if (value.empty()) return "option '" + option->get_name() + "' needs a value that is not empty";
  }
  return {};
}

// CLI11 reads "--preview=" as "--preview" and takes the next argument as its
// value: "--preview= -n FILE" would write FILE with a picture named "-n".
std::string EmptyEqualsMessage(const CLI::App& app, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (!arg.starts_with("--") || !arg.ends_with("=")) continue;
    const std::string name = arg.substr(2, arg.size() - 3);
    for (const CLI::Option* option : app.get_options()) {
      if (option->get_type_size() != 0 && option->check_lname(name))
        return "option '--" + name + "' needs a value that is not empty";
    }
  }
  return {};
}

}  // namespace

std::string UsageMessage(const std::string& message) {
  return "coppervent-cli: " + message + "\nTry 'coppervent-cli --help' for more information.\n";
}

namespace {

// The options whose text is checked once the command line is parsed.
struct TOptionTexts {
  std::string Region, Swell, Units, MinWeb;
  std::string PreviewSize;
};

void SetUpApp(CLI::App& app) {
  app.formatter(std::make_shared<TFormatter>());
  app.get_formatter()->column_width(38);
  app.footer(Footer);
  app.allow_extras();
  // A value given twice is refused after the parse (RepeatedMessage), with the
  // option named as the user knows it.
  app.option_defaults()->disable_flag_override()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.set_help_flag("-h,--help", "show this help");
  app.set_version_flag("-V,--version", "coppervent-cli " + TVersionInfo::BuildVersion(), "show the version");
}

void AddOptions(CLI::App& app, TCliOptions& options, TOptionTexts& given) {
  app.add_option("FILE", options.File, "the board: a Velmora exchange file")->type_name("");
  app.add_option("-r,--region", given.Region, "what to open the mask for (default\nsegments); 0, 1, 2 also accepted")
      ->option_text("segments|traces|nets");
  app.add_option("-s,--swell", given.Swell,
                 "mask swell (default 0), negative narrows\nthe opening; '.' or ',' as decimal\nseparator")
      ->option_text("VALUE");
  app.add_option("-u,--units", given.Units, "unit of VALUE (default: the file's own\nunit)")->option_text("inch|mil|mm");
  app.add_flag("-y,--yes", options.Yes,
               "go on when some items cannot take the\nswell (they are left out) or openings\n"
               "would expose another net (they are\nwritten, and listed)");
  app.add_option("-o,--output", options.Run.OutputPath, "write the result to PATH instead of\nreplacing FILE")
      ->option_text("PATH");
  app.add_flag("-n,--dry-run", options.Run.DryRun, "read and check only; write nothing");
  app.add_option("--preview", options.Preview,
                 "draw the copper and the openings as an\nSVG picture (also when the run stops at\na question)")
      ->option_text("PATH.svg");
  app.add_option("--preview-size", given.PreviewSize,
                 "the longer side of the board in the\npicture, in pixels (default " +
                     std::to_string(DefaultPreviewPixels) + ")")
      ->option_text("PIXELS");
  app.add_option("--report", options.ReportPath,
                 "a JSON report of the run: outcome, exit\ncode, written, openings, already open,\n"
                 "replaced, left out, conflicts (its\nschema is installed with the program)")
      ->option_text("PATH.json");
  app.add_option("--min-web", given.MinWeb,
                 "minimum mask web between openings of\ndifferent nets, in the unit of --units\n"
                 "(default 0.1 mm; 0 turns the check off)")
      ->option_text("VALUE");
  app.add_flag("--no-check", options.NoCheck, "skip the exposure and web check");
  app.add_flag("--replace-earlier", options.ReplaceEarlier,
               "remove the openings an earlier run wrote\nat another swell for the same copper\n"
               "(without it they stay, and the run says\nso)");
  app.add_flag("-q,--quiet", options.Quiet,
               "no summary and no rows; at a question\nstop only the totals");
}

// Whatever CLI11 could not place (an unknown option, or a second FILE), a
// missing FILE and an empty value; empty when there is none.
std::string PlacementMessage(const CLI::App& app) {
  std::vector<std::string> extras = app.remaining();
  std::erase(extras, "--");  // what follows it is FILE, even when it starts with '-'
  for (const std::string& extra : extras) {
    if (extra.size() > 1 && extra[0] == '-') return "unknown option " + Quote(extra);
  }
  if (!extras.empty()) return "exactly one FILE expected, not also " + Quote(extras.front());
  if (app.count("FILE") == 0) return "no FILE given";
  return EmptyValueMessage(app);
}

std::string PreviewSizeMessage(const CLI::App& app, const TOptionTexts& given, TCliOptions& options) {
  if (app.count("--preview-size") == 0) return {};
  if (app.count("--preview") == 0) return "option '--preview-size' needs --preview";
  const double value = TextToFloat(given.PreviewSize);
  if (!(value >= MinPreviewPixels && value <= MaxPreviewPixels) || value != std::floor(value)) {
    return "the preview size " + Quote(given.PreviewSize) + " is not a whole number of pixels from " +
           std::to_string(MinPreviewPixels) + " to " + std::to_string(MaxPreviewPixels);
  }
  options.PreviewPixels = static_cast<int>(value);
  return {};
}

// Reads the checked options into options; empty when they are good, otherwise
// the message that says which is at fault.
std::string ValueMessage(const CLI::App& app, const TOptionTexts& given, TCliOptions& options) {
  if (app.count("--region") > 0) {
    const std::optional<TRegion> region = RegionNamed(given.Region);
    if (!region) return "unknown region " + Quote(given.Region) + "; valid: " + ValidRegions;
    options.Region = *region;
  }
  if (app.count("--swell") > 0) {
    options.SwellText = given.Swell;
    if (std::isnan(TextToFloat(given.Swell))) return "the swell " + Quote(given.Swell) + " is not a number";
  }
  if (app.count("--units") > 0) {
    options.Units = UnitIndexOf(LowerCase(given.Units));
    if (options.Units < 0) return "unknown unit " + Quote(given.Units) + "; valid: " + ValidUnits;
  }
  if (app.count("--min-web") > 0) {
    const double value = TextToFloat(given.MinWeb);
    if (!std::isfinite(value) || value < 0)
      return "the minimum web " + Quote(given.MinWeb) + " is not a number of 0 or more";
    options.MinWeb = value;
    if (app.count("--no-check") > 0)
      return "--min-web and --no-check cannot go together: --no-check skips the web check";
  }
  return PreviewSizeMessage(app, given, options);
}

// An option that takes one value, given more than once: which value was meant
// is not for us to guess. Flags may repeat.
std::string RepeatedMessage(const CLI::App& app) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_positional() || option->get_expected_max() == 0 || option->count() < 2) continue;
    return "option '" + option->get_name() + "' given more than once";
  }
  return {};
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  TCommandLine line;
  TOptionTexts given;
  CLI::App app(Description(), "coppervent-cli");
  SetUpApp(app);
  AddOptions(app, line.Options, given);

  const auto fail = [&](const std::string& message) {
    err << UsageMessage(message);
    line.ExitCode = ExitUsage;
    return line;
  };

  if (const std::string message = EmptyEqualsMessage(app, args); !message.empty()) return fail(message);
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::Success& success) {
    line.ExitCode = app.exit(success, out, err);
    return line;
  } catch (const CLI::ParseError& error) {
    return fail(ParseErrorMessage(error));
  }
  if (const std::string message = PlacementMessage(app); !message.empty()) return fail(message);
  if (const std::string message = RepeatedMessage(app); !message.empty()) return fail(message);
  if (const std::string message = ValueMessage(app, given, line.Options); !message.empty()) return fail(message);
  return line;
}

namespace {

// Where a path leads: the file's device and inode when it exists, otherwise
// its folder's and its name, so two spellings of one new file compare equal.
struct TPathTarget {
  dev_t Device = 0;
  ino_t Inode = 0;
  std::string Name;
  bool operator==(const TPathTarget&) const = default;
};

std::filesystem::path FolderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? "." : folder;
}

std::optional<TPathTarget> IdentityOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return TPathTarget{status.st_dev, status.st_ino, {}};
  if (::stat(FolderOf(path).c_str(), &status) == 0)
    return TPathTarget{status.st_dev, status.st_ino, std::filesystem::path(path).filename().string()};
  return std::nullopt;
}

std::string FolderFault(const std::string& option, const std::string& path) {
  const std::filesystem::path folder = FolderOf(path);
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
    return option + " " + Quote(path) + " is a folder, not a file";
  if (::stat(folder.c_str(), &status) != 0)
    return option + " " + Quote(path) + ": there is no folder " + Quote(folder.string());
  if (!S_ISDIR(status.st_mode)) return option + " " + Quote(path) + ": " + Quote(folder.string()) + " is not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return option + " " + Quote(path) + ": the folder " + Quote(folder.string()) + " cannot be written";
  return {};
}

}  // namespace

std::string CheckWrittenPaths(const TCliOptions& options) {
  struct TWritten {
    const char* Option;
    const std::string* Path;
  };
  std::vector<TWritten> written;
  if (!options.Run.OutputPath.empty()) written.push_back({"--output", &options.Run.OutputPath});
  if (!options.Preview.empty()) written.push_back({"--preview", &options.Preview});
  if (!options.ReportPath.empty()) written.push_back({"--report", &options.ReportPath});

  const std::optional<TPathTarget> board = options.File.empty() ? std::nullopt : IdentityOf(options.File);
  for (size_t i = 0; i < written.size(); ++i) {
    if (const std::string fault = FolderFault(written[i].Option, *written[i].Path); !fault.empty()) return fault;
    const std::optional<TPathTarget> identity = IdentityOf(*written[i].Path);
    if (board && identity == board)
      return std::string(written[i].Option) + " " + Quote(*written[i].Path) + " is FILE itself";
    for (size_t j = 0; j < i; ++j) {
      if (identity && identity == IdentityOf(*written[j].Path))
        return std::string(written[j].Option) + " and " + written[i].Option + " name the same file " +
               Quote(*written[i].Path);
    }
  }
  return {};
}

}  // namespace coppervent
