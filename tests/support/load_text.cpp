#include "support/load_text.h"

#include "vrml/world.h"

namespace molworld::testing {

Loaded load(const std::string& text) {
  Loaded loaded;
  loaded.stream = std::make_unique<std::ostringstream>();
  loaded.converter = std::make_unique<Converter>(nullptr, *loaded.stream);
  loaded.status = loaded.converter->loadPdb(std::make_unique<StringLineSource>(text));
  loaded.console = loaded.stream->str();
  return loaded;
}

Converted convertToText(const std::string& path, int displayMode) {
  Converted converted;
  converted.console = std::make_unique<std::ostringstream>();
  converted.converter =
      std::make_unique<Converter>(path.c_str(), *converted.console, drawsBonds(displayMode));
  converted.converter->enableBackground();
  auto sink = std::make_unique<StringSink>();
  StringSink& text = *sink;
  converted.converter->convert(std::move(sink), displayMode);
  converted.world = text.text();
  return converted;
}

}  // namespace molworld::testing
