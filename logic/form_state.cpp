/*
 * Keeps list selection and typed text consistent while the handlers change the window's model. An
 * index outside the rows is tolerated: reading gives an empty view, removing leaves the rows alone
 * but still drops the selection, and selecting clears it. Typing replaces the whole text, after
 * the lock test and the cut to the limit.
 */
#include "form_state.h"

#include <utility>

namespace zorvadin {

std::string_view ListBox::row(int index) const {
  if (index < 0 || index >= count()) {
    return {};
  }
  return rows_[static_cast<std::size_t>(index)];
}

void ListBox::remove(int index) {
  if (index >= 0 && index < count()) {
    rows_.erase(rows_.begin() + index);
  }
  selected_.reset();
}

void ListBox::clear() {
  rows_.clear();
  selected_.reset();
}

void ListBox::select(int index) {
  if (index >= 0 && index < count()) {
    selected_ = index;
  } else {
    selected_.reset();
  }
}

namespace {

// Byte length of the first `characters` UTF-8 characters of `text`.
std::size_t utf8Prefix(std::string_view text, std::size_t characters) {
  std::size_t bytes = 0;
  for (std::size_t seen = 0; bytes < text.size() && seen < characters; ++seen) {
    ++bytes;
    // Bytes of the form 10xxxxxx continue the character begun before them, so a limit of 3 keeps
    // all six bytes of three Cyrillic letters.
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0U) == 0x80U) {
      ++bytes;
    }
  }
  return bytes;
}

}  // namespace

bool TextBox::type(std::string_view text) {
  if (locked_) {
    return false;
  }
  if (maxLength_ != 0) {
    text = text.substr(0, utf8Prefix(text, maxLength_));
  }
  text_.assign(text);
  return true;
}

MainForm::MainForm(RandomSource& random, MessageBoxHost& messages, std::string log)
    : Text1{TextBox(std::move(log)), TextBox(),
            TextBox(std::string(kDefaultCapacity), kCapacityMaxLength)},
      random_(&random),
      messages_(&messages) {}

}  // namespace zorvadin
