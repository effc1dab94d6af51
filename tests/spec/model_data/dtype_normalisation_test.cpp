#include "spec/model_data/dtype_normalisation.hpp"

#include <gtest/gtest.h>

#include <string>

#include "spec/error/velk_error.hpp"

namespace velk::spec {
namespace {

struct DtypeCase {
  const char* library;
  const char* dtype;
  const char* expected;
};

TEST(NormalizeDtype, MapsEachLibrarysTextsOntoTheCanonicalNames) {
  for (const DtypeCase& c : {
           DtypeCase{" PyArrow ", " large_string ", "utf8"},
           DtypeCase{"parquet", "double", "float64"},
           DtypeCase{"arrow", "Float32Type", "float32"},
           DtypeCase{"pyarrow", "date32[day]", "date32"},
           DtypeCase{"pyarrow", "timestamp[us, tz=America/New_York]", "timestamp[us, tz=America/New_York]"},
           DtypeCase{"pyarrow", "timestamp[ns, tz=None]", "timestamp[ns]"},
           DtypeCase{"pyarrow", "Timestamp(unit='s')", "timestamp[s]"},
           DtypeCase{"pyarrow", "dictionary<values=string, indices=int32, ordered=0>", "dictionary<int32, utf8>"},
           DtypeCase{"pyarrow", "DictionaryType(int8, string)", "dictionary<int8, utf8>"},
           DtypeCase{"pyarrow", "list<item: int64>", "list<int64>"},
           DtypeCase{"pyarrow", "large_list<item: list<item: string>>", "list<list<utf8>>"},
           DtypeCase{"pyarrow", "ListType(int16)", "list<int16>"},
           DtypeCase{"pyarrow", "struct<a: int64, b: string>", "struct<a:int64, b:utf8>"},
           DtypeCase{"pyarrow", "struct<a: int64,>", "struct<a:int64>"},
           DtypeCase{"pyarrow", "StructType({'a': int8})", "struct<a:int8>"},
           DtypeCase{"pandas", "Int64", "int64"},
           DtypeCase{"pandas", "UInt8", "uint8"},
           DtypeCase{"pandas", "object", "utf8"},
           DtypeCase{"pandas", "str", "utf8"},
           DtypeCase{"pandas", "category", "dictionary<int32, utf8>"},
           DtypeCase{"pandas", "datetime64[ns, UTC]", "timestamp[ns, tz=UTC]"},
           DtypeCase{"pandas", "timedelta64[ns]", "duration[ns]"},
           DtypeCase{"pandas", "datetime64[us]", "timestamp[us]"},
           DtypeCase{"pandas", "datetime64[s]", "timestamp[s]"},
           DtypeCase{"pandas", "datetime64[ms, UTC]", "timestamp[ms, tz=UTC]"},
           DtypeCase{"pandas", "timedelta64[us]", "duration[us]"},
           DtypeCase{"pandas", "string", "utf8"},
           DtypeCase{"pyarrow", "float", "float32"},
           DtypeCase{"arrow", "halffloat", "float16"},
           DtypeCase{"numpy", "<U5", "utf8"},
           DtypeCase{"numpy", "|S10", "binary"},
           DtypeCase{"numpy", "datetime64[ms]", "timestamp[ms]"},
           DtypeCase{"numpy", "bool_", "bool"},
           DtypeCase{"numpy", "str_", "utf8"},
           DtypeCase{"torch", "torch.bfloat16", "bfloat16"},
           DtypeCase{"torch", "torch.float32", "float32"},
           DtypeCase{"polars", "Datetime(time_unit='ns', time_zone='Europe/Berlin')",
                     "timestamp[ns, tz=Europe/Berlin]"},
           DtypeCase{"polars", "Datetime(time_unit='us', time_zone=None)", "timestamp[us]"},
           DtypeCase{"polars", "Duration(time_unit='ms')", "duration[ms]"},
           DtypeCase{"polars", "List(List(Int32))", "list<list<int32>>"},
           DtypeCase{"polars", "Struct({'a': Int64, 'b': String})", "struct<a:int64, b:utf8>"},
           DtypeCase{"polars", "UInt16", "uint16"},
           DtypeCase{"polars", "Categorical", "dictionary<int32, utf8>"},
           DtypeCase{"polars", "Date", "date32"},
       }) {
    EXPECT_EQ(normalize_dtype(c.library, c.dtype), c.expected) << c.library << " " << c.dtype;
  }
}

TEST(NormalizeDtype, RefusalsNameTheLibraryAndTheTextShown) {
  for (const DtypeCase& c : {
           DtypeCase{"pandas", "boolean", "unsupported pandas dtype: boolean"},
           DtypeCase{"pandas", "Datetime64[ns, Europe/Berlin]",
                     "unsupported pandas dtype: datetime64[ns,europe/berlin]"},
           DtypeCase{"numpy", "Int64", "unsupported numpy dtype: Int64"},
           DtypeCase{"numpy", "object_", "unsupported numpy dtype: object_"},
           DtypeCase{"torch", "torch.complex64", "unsupported torch dtype: complex64"},
           DtypeCase{"polars", "Datetime", "unsupported polars dtype: Datetime"},
           DtypeCase{"polars", "List(Float16)", "unsupported polars dtype: Float16"},
           DtypeCase{"pyarrow", "timestamp(s)", "unsupported pyarrow dtype: timestamp(s)"},
           DtypeCase{"pyarrow", "dictionary<int8>", "unsupported pyarrow dtype: "},
           DtypeCase{"parquet", "null", "unsupported pyarrow dtype: null"},
           DtypeCase{"pandas", "datetime64[us, Europe/Berlin]",
                     "unsupported pandas dtype: datetime64[us,europe/berlin]"},
           DtypeCase{"pandas", "datetime64[D]", "unsupported pandas dtype: datetime64[d]"},
           DtypeCase{"arrow", "decimal128(10, 2)", "unsupported pyarrow dtype: decimal128(10,2)"},
           DtypeCase{"pyarrow", "struct<int64>", "unsupported pyarrow dtype: int64"},
           DtypeCase{" Spark ", "big int", "unsupported spark dtype: bigint"},
       }) {
    try {
      normalize_dtype(c.library, c.dtype);
      ADD_FAILURE() << c.library << " " << c.dtype << " was accepted";
    } catch (const VelkError& error) {
      EXPECT_EQ(error.kind(), VelkErrorKind::DataUnknownDataType);
      EXPECT_EQ(error.message(), c.expected);
      EXPECT_TRUE(error.details().is_null());
    }
  }
}

}  // namespace
}  // namespace velk::spec
