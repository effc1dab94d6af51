#include "spec/kinds/source_auth.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<EnvAuth>) {
  using namespace velk::record;
  static const RecordSpec spec("EnvAuth", Unknown::Ignore, {required<&EnvAuth::env>("env")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<BasicSourceAuth>) {
  using namespace velk::record;
  static const RecordSpec spec("BasicSourceAuth", Unknown::Ignore,
                               {
                                   required<&BasicSourceAuth::username>("username"),
                                   required<&BasicSourceAuth::password_env>("password_env"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<MultiEnvAuth>) {
  using namespace velk::record;
  static const RecordSpec spec("MultiEnvAuth", Unknown::Ignore, {required<&MultiEnvAuth::vars>("vars")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<SecretStoreAuth>) {
  using namespace velk::record;
  static const RecordSpec spec("SecretStoreAuth", Unknown::Ignore,
                               {
                                   required<&SecretStoreAuth::provider>("provider"),
                                   required<&SecretStoreAuth::name>("name"),
                               });
  return spec;
}

const record::UnionSpec& describe(record::Tag<SourceAuth>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<SourceAuth>::internally_tagged("SourceAuth", "scheme")
                                    .unit_variant<NoSourceAuth>("none", "None")
                                    .struct_variant<EnvAuth>("env", "Env")
                                    .struct_variant<BasicSourceAuth>("basic", "Basic")
                                    .struct_variant<MultiEnvAuth>("multi_env", "MultiEnv")
                                    .struct_variant<SecretStoreAuth>("secret_store", "SecretStore");
  return spec;
}

}  // namespace velk::spec
