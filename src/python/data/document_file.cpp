#include "python/data/document_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "python/data/artifact_files.hpp"
#include "python/data/interface_errors.hpp"

namespace velk::python {
namespace {

spec::VelkError errno_error() { return local_io_error(std::system_category().message(errno)); }

void write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) throw errno_error();
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const spec::VelkError error = errno_error();
      ::close(descriptor);
      throw error;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  if (::close(descriptor) != 0) throw errno_error();
}

}  // namespace

void write_document_file(const std::filesystem::path& document, std::string_view bytes) {
  create_artifact_dir(document);
  ArtifactWrite file(document);
  write_new_file(file.temporary(), bytes);
  file.commit();
}

std::string read_document_file(const std::filesystem::path& document) {
  require_regular_file(document);
  try {
    return fs::read_file(document);
  } catch (const fs::FsError& error) {
    throw local_io_error(error.what());
  }
}

}  // namespace velk::python
