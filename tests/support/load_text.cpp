/*
 * Drives a Converter for tests and captures its console output in a string stream. Loading and
 * converting both hand the results back together with the converter and the stream it writes to,
 * so a test can go on inspecting it.
 */
#include "support/load_text.h"

#include "vrml/world.h"

namespace molworld::testing {

namespace {

template <typename Input>
Loaded loadFrom(Input input) {
  Loaded loaded;
  // On the heap, so the reference the converter gets stays valid when Loaded is moved.
  loaded.stream = std::make_unique<std::ostringstream>();
  loaded.converter = std::make_unique<Converter>(nullptr, *loaded.stream);
  loaded.status = loaded.converter->loadPdb(std::move(input));
  loaded.console = loaded.stream->str();
  return loaded;
}

}  // namespace

Loaded load(const std::string& text) { return loadFrom(std::make_unique<StringLineSource>(text)); }

Loaded loadFile(const std::string& path) { return loadFrom(path); }

Converted convertToText(const std::string& path, int displayMode) {
  Converted converted;
  converted.console = std::make_unique<std::ostringstream>();
  converted.converter =
      std::make_unique<Converter>(path.c_str(), *converted.console, drawsBonds(displayMode));
  converted.converter->style.enableBackground();
  auto sink = std::make_unique<StringSink>();
  // Taken before the move, because the text is read back after convert has received the sink; this
  // needs the sink to outlive that call.
  StringSink& text = *sink;
  converted.converter->convert(std::move(sink), displayMode);
  converted.world = text.text();
  return converted;
}

}  // namespace molworld::testing
