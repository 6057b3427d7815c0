/*
 * Keeps each family's option words in a map behind one lock and tests a word by its beginning,
 * first against the caller's own list, which needs no lock, then against the registered ones.
 */
#include "instrument/OptionWords.h"

#include <map>
#include <mutex>
#include <string>

namespace {

struct OptionWordRegistry {
  std::mutex mutex;
  std::map<std::string, OptionWordList> byFamily;
};

OptionWordRegistry& optionWordRegistry() {
  static OptionWordRegistry r;
  return r;
}

// The comparison is case-sensitive, and what follows the option does not matter: "DA" accepts
// "DA12".
bool StartsWithOneOf(const QString& word, OptionWordList words) {
  for (const char* option : words)
    if (word.startsWith(QLatin1String(option))) return true;
  return false;
}

}  // namespace

void RegisterOptionWords(const char* family, OptionWordList words) {
  OptionWordRegistry& r = optionWordRegistry();
  const std::lock_guard<std::mutex> lock(r.mutex);
  // Only the span is stored, so the array behind it must outlive the registration.
  r.byFamily.insert_or_assign(std::string(family), words);
}

bool IsOptionWord(const QString& word, OptionWordList own) {
  if (StartsWithOneOf(word, own)) return true;
  OptionWordRegistry& r = optionWordRegistry();
  const std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& [family, words] : r.byFamily)
    if (StartsWithOneOf(word, words)) return true;
  return false;
}
