#pragma once

// Loading a file of the configuration home as an editable TOML document and
// writing it back whole or not at all.

#include "client/home/store_file.hpp"
#include "client/home/toml_document.hpp"

namespace velk::client {

// The checked file (read_store_file) as a document; a missing directory or
// file gives the empty document. Text that is not TOML is ClientError
// "corrupt": the path followed by " is not valid TOML".
TomlDocument load_store_document(const StoreFile& file);

// Replaces the file by the document: text that does not read back as TOML
// is ClientError "corrupt" and leaves the file as it was; else a new ".tmp" file of six random
// letters or digits beside it (mode 0600), flushed, renamed over the file,
// then the directory flushed. Any failure is ClientError "io"; before the
// rename it leaves the file as it was and no temporary file behind. Takes
// no lock: the caller holds the store lock.
void write_store_document(const StoreFile& file, const TomlDocument& document);

}  // namespace velk::client
