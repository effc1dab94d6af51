#include "base/text/base64.hpp"
#include "python/binding/binding.hpp"
#include "python/submodules/prompt/prompt_object.hpp"

namespace velk::python {
namespace {

// A `bytes` argument (subclasses too); byte arrays and memory views are
// refused.
struct MediaRefBytes {
  std::string data;
};

}  // namespace

template <>
struct FromPython<MediaRefBytes> {
  static constexpr std::string_view python_type = "bytes";
  static MediaRefBytes convert(PyObject* object) {
    if (!PyBytes_Check(object)) throw_not_an_instance(object, "bytes");
    char* data = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(object, &data, &size) != 0) PythonError::throw_pending();
    return MediaRefBytes{std::string(data, static_cast<std::size_t>(size))};
  }
};

namespace {

using spec::MediaKind;

MediaRefObject media_ref_url(MediaKind kind, std::string url, std::optional<std::string> mime_type) {
  return {kind, spec::UrlMedia{std::move(url), std::move(mime_type)}};
}
MediaRefObject media_ref_bytes(MediaKind kind, std::string mime_type, MediaRefBytes data) {
  return {kind, spec::Base64Media{std::move(mime_type), text::base64_encode(std::string_view(data.data))}};
}
MediaRefObject media_ref_base64(MediaKind kind, std::string mime_type, std::string data) {
  return {kind, spec::Base64Media{std::move(mime_type), std::move(data)}};
}
MediaRefObject media_ref_file(MediaKind kind, std::string uri, std::optional<std::string> mime_type) {
  return {kind, spec::FileMedia{std::move(uri), std::move(mime_type)}};
}
MediaRefObject media_ref_path(MediaKind kind, FileSystemPath path) {
  return {kind, read_media_path(path.path.string(), kind)};
}

MediaRefObject media_ref_image_url(std::string url, std::optional<std::string> mime_type) {
  return media_ref_url(MediaKind::Image, std::move(url), std::move(mime_type));
}
MediaRefObject media_ref_image_bytes(std::string mime_type, MediaRefBytes data) {
  return media_ref_bytes(MediaKind::Image, std::move(mime_type), std::move(data));
}
MediaRefObject media_ref_image_base64(std::string mime_type, std::string data) {
  return media_ref_base64(MediaKind::Image, std::move(mime_type), std::move(data));
}
MediaRefObject media_ref_image_file(std::string uri, std::optional<std::string> mime_type) {
  return media_ref_file(MediaKind::Image, std::move(uri), std::move(mime_type));
}
MediaRefObject media_ref_image_path(FileSystemPath path) { return media_ref_path(MediaKind::Image, std::move(path)); }
MediaRefObject media_ref_document_url(std::string url, std::optional<std::string> mime_type) {
  return media_ref_url(MediaKind::Document, std::move(url), std::move(mime_type));
}
MediaRefObject media_ref_document_bytes(std::string mime_type, MediaRefBytes data) {
  return media_ref_bytes(MediaKind::Document, std::move(mime_type), std::move(data));
}
MediaRefObject media_ref_document_base64(std::string mime_type, std::string data) {
  return media_ref_base64(MediaKind::Document, std::move(mime_type), std::move(data));
}
MediaRefObject media_ref_document_file(std::string uri, std::optional<std::string> mime_type) {
  return media_ref_file(MediaKind::Document, std::move(uri), std::move(mime_type));
}
MediaRefObject media_ref_document_path(FileSystemPath path) {
  return media_ref_path(MediaKind::Document, std::move(path));
}

std::string media_ref_kind(const MediaRefObject& media) {
  return media.kind == MediaKind::Image ? "image" : "document";
}

std::string media_ref_source_type(const MediaRefObject& media) {
  if (std::holds_alternative<spec::UrlMedia>(media.source)) return "url";
  if (std::holds_alternative<spec::Base64Media>(media.source)) return "base64";
  return "file";
}

std::string media_ref_repr(const MediaRefObject& media) {
  return "MediaRef(kind=" + media_ref_kind(media) + ", source_type=" + media_ref_source_type(media) + ")";
}

}  // namespace

template <>
const ClassSpec& class_spec<MediaRefObject>() {
  static const ClassSpec spec =
      ClassBuilder<MediaRefObject>("MediaRef", "velk.prompt", "Python-facing wrapper around a pure [`MediaRef`].")
          .not_subclassable()
          .static_method<"image_url(url, *, mime_type=None)", &media_ref_image_url>(
              "Construct an image reference from a URL.")
          .static_method<"image_bytes(mime_type, data)", &media_ref_image_bytes>(
              "Construct an image reference from bytes.")
          .static_method<"image_base64(mime_type, data)", &media_ref_image_base64>(
              "Construct an image reference from base64 bytes.")
          .static_method<"image_file(uri, *, mime_type=None)", &media_ref_image_file>(
              "Construct an image reference from a provider file id or URI.")
          .static_method<"image_path(path)", &media_ref_image_path>(
              "Construct an image reference by eagerly reading a local path.")
          .static_method<"document_url(url, *, mime_type=None)", &media_ref_document_url>(
              "Construct a document reference from a URL.")
          .static_method<"document_bytes(mime_type, data)", &media_ref_document_bytes>(
              "Construct a document reference from bytes.")
          .static_method<"document_base64(mime_type, data)", &media_ref_document_base64>(
              "Construct a document reference from base64 bytes.")
          .static_method<"document_file(uri, *, mime_type=None)", &media_ref_document_file>(
              "Construct a document reference from a provider file id or URI.")
          .static_method<"document_path(path)", &media_ref_document_path>(
              "Construct a document reference by eagerly reading a local path.")
          .getter<&media_ref_kind>("kind", "Return `\"image\"` or `\"document\"`.")
          .getter<&media_ref_source_type>("source_type", "Return `\"url\"`, `\"base64\"`, or `\"file\"`.")
          .repr<&media_ref_repr>()
          .build();
  return spec;
}

}  // namespace velk::python
