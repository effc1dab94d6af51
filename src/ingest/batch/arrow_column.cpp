#include "ingest/batch/arrow_column.hpp"

#include <stdexcept>
#include <utility>

namespace velk::ingest {
namespace {

void check_assembly(ArrowErrorCode code, const char* what) {
  if (code != NANOARROW_OK) throw std::runtime_error(std::string("Arrow column assembly: ") + what);
}

void set_metadata(ArrowSchema* schema, const spec::table::Metadata& metadata) {
  if (metadata.empty()) return;
  nanoarrow::UniqueBuffer buffer;
  check_assembly(ArrowMetadataBuilderInit(buffer.get(), nullptr), "metadata");
  for (const auto& [key, value] : metadata) {
    check_assembly(ArrowMetadataBuilderAppend(buffer.get(), ArrowCharView(key.c_str()), ArrowCharView(value.c_str())),
                   "metadata");
  }
  check_assembly(ArrowSchemaSetMetadata(schema, reinterpret_cast<const char*>(buffer->data)), "metadata");
}

void set_validity(ArrowArray* array, std::int64_t length, const std::optional<std::vector<bool>>& validity) {
  array->length = length;
  array->null_count = 0;
  if (!validity) return;
  ArrowBitmap* bitmap = ArrowArrayValidityBitmap(array);
  check_assembly(ArrowBitmapReserve(bitmap, length), "validity");
  for (const bool present : *validity) {
    ArrowBitmapAppendUnsafe(bitmap, present ? 1 : 0, 1);
    if (!present) ++array->null_count;
  }
}

ArrowColumn assemble_offsets_column(const char* format, ArrowType type, ArrowColumn child,
                                    const spec::table::ArrowField& child_field,
                                    const std::vector<std::int32_t>& offsets,
                                    const std::optional<std::vector<bool>>& validity) {
  ArrowColumn column;
  ArrowSchemaInit(column.schema.get());
  check_assembly(ArrowSchemaSetFormat(column.schema.get(), format), "format");
  check_assembly(ArrowSchemaAllocateChildren(column.schema.get(), 1), "children");
  describe_column_as(child, child_field);
  ArrowSchemaMove(child.schema.get(), column.schema->children[0]);

  check_assembly(ArrowArrayInitFromType(column.array.get(), type), "array");
  check_assembly(ArrowArrayAllocateChildren(column.array.get(), 1), "children");
  ArrowArrayMove(child.array.get(), column.array->children[0]);
  ArrowBuffer* offset_buffer = ArrowArrayBuffer(column.array.get(), 1);
  for (const std::int32_t offset : offsets) check_assembly(ArrowBufferAppendInt32(offset_buffer, offset), "offsets");
  set_validity(column.array.get(), static_cast<std::int64_t>(offsets.size()) - 1, validity);
  return column;
}

}  // namespace

void describe_column_as(ArrowColumn& column, const spec::table::ArrowField& field) {
  check_assembly(ArrowSchemaSetName(column.schema.get(), field.name.c_str()), "name");
  if (field.nullable) {
    column.schema->flags |= ARROW_FLAG_NULLABLE;
  } else {
    column.schema->flags &= ~ARROW_FLAG_NULLABLE;
  }
  set_metadata(column.schema.get(), field.metadata);
}

ArrowColumn assemble_struct_column(std::vector<ArrowColumn> children,
                                   const std::vector<spec::table::ArrowField>& fields, std::int64_t length,
                                   const std::optional<std::vector<bool>>& validity) {
  ArrowColumn column;
  ArrowSchemaInit(column.schema.get());
  const auto count = static_cast<std::int64_t>(children.size());
  check_assembly(ArrowSchemaSetTypeStruct(column.schema.get(), count), "struct");
  check_assembly(ArrowArrayInitFromType(column.array.get(), NANOARROW_TYPE_STRUCT), "array");
  check_assembly(ArrowArrayAllocateChildren(column.array.get(), count), "children");
  for (std::size_t i = 0; i < children.size(); ++i) {
    describe_column_as(children[i], fields[i]);
    column.schema->children[i]->release(column.schema->children[i]);
    ArrowSchemaMove(children[i].schema.get(), column.schema->children[i]);
    ArrowArrayMove(children[i].array.get(), column.array->children[i]);
  }
  set_validity(column.array.get(), length, validity);
  return column;
}

ArrowColumn assemble_list_column(ArrowColumn elements, const spec::table::ArrowField& element_field,
                                 const std::vector<std::int32_t>& offsets,
                                 const std::optional<std::vector<bool>>& validity) {
  return assemble_offsets_column("+l", NANOARROW_TYPE_LIST, std::move(elements), element_field, offsets, validity);
}

ArrowColumn assemble_map_column(ArrowColumn entries, const spec::table::ArrowField& entries_field,
                                const std::vector<std::int32_t>& offsets,
                                const std::optional<std::vector<bool>>& validity, bool keys_sorted) {
  ArrowColumn column =
      assemble_offsets_column("+m", NANOARROW_TYPE_MAP, std::move(entries), entries_field, offsets, validity);
  if (keys_sorted) column.schema->flags |= ARROW_FLAG_MAP_KEYS_SORTED;
  return column;
}

void empty_array(ArrowArray* array) {
  array->length = 0;
  array->null_count = 0;
  ArrowBitmap* validity = ArrowArrayValidityBitmap(array);
  if (validity->buffer.data != nullptr) ArrowBitmapReset(validity);
  for (std::int64_t i = 1; i < array->n_buffers; ++i) ArrowArrayBuffer(array, i)->size_bytes = 0;
  for (std::int64_t i = 0; i < array->n_children; ++i) empty_array(array->children[i]);
}

std::optional<std::string> validate_column(ArrowColumn& column) {
  ArrowError error{};
  if (ArrowArrayFinishBuilding(column.array.get(), NANOARROW_VALIDATION_LEVEL_NONE, &error) != NANOARROW_OK) {
    return std::string(error.message);
  }
  nanoarrow::UniqueArrayView view;
  if (ArrowArrayViewInitFromSchema(view.get(), column.schema.get(), &error) != NANOARROW_OK ||
      ArrowArrayViewSetArray(view.get(), column.array.get(), &error) != NANOARROW_OK ||
      ArrowArrayViewValidate(view.get(), NANOARROW_VALIDATION_LEVEL_FULL, &error) != NANOARROW_OK) {
    return std::string(error.message);
  }
  return std::nullopt;
}

}  // namespace velk::ingest
