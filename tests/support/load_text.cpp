/*
 * Runs the converter's loader on a string; the console stream lives on the heap, so it keeps its
 * address when Loaded is moved.
 */
#include "support/load_text.h"

namespace molworld::testing {

Loaded load(const std::string& text) {
  Loaded loaded;
  loaded.stream = std::make_unique<std::ostringstream>();
  loaded.converter = std::make_unique<Converter>(nullptr, *loaded.stream);
  loaded.status = loaded.converter->loadPdb(std::make_unique<StringLineSource>(text));
  loaded.console = loaded.stream->str();
  return loaded;
}

}  // namespace molworld::testing
