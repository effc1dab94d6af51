#include "spec/graph/card_key.hpp"

namespace velk::spec {

CardKey card_key(const CardRef& ref) {
  CardKey key;
  key.kind = ref.kind;
  if (ref.space) key.space = ref.space->text();
  key.name = ref.name.text();
  key.version = ref.version.text();
  return key;
}

}  // namespace velk::spec
