#include "base/record/record.hpp"
#include "spec/graph/graph_error.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {
namespace {

Json card_ref_object(const CardRef& ref) { return record::write_value(ref); }

Json card_ref_objects(const std::vector<CardRef>& refs) {
  Json objects = Json::array();
  for (const CardRef& ref : refs) objects.push_back(card_ref_object(ref));
  return objects;
}

}  // namespace

VelkError graph_error_to_velk_error(const GraphError& error) {
  Json details = Json::object();
  switch (error.kind()) {
    case GraphError::Kind::DependencyCycle:
      details["participants"] = card_ref_objects(error.cards());
      return VelkError(VelkErrorKind::RegistryDependencyCycle, error.text(), std::move(details));
    case GraphError::Kind::PeerOnlyComponent:
      details["service"] = card_ref_object(error.cards().at(0));
      details["alias"] = error.alias();
      details["component_ref"] = card_ref_object(error.cards().at(1));
      details["field"] = error.field();
      return VelkError(VelkErrorKind::SpecInvalidServiceComponentKind, error.text(), std::move(details));
    case GraphError::Kind::UnboundVerifierPeer:
      details["root"] = card_ref_object(error.cards().at(0));
      details["peer"] = card_ref_object(error.cards().at(1));
      details["binding_owner_kinds"] = Json::array({"Service", "Agent"});
      return VelkError(VelkErrorKind::SpecUnboundVerifierPeer, error.text(), std::move(details));
    default:
      details["graph_error"] = error.text();
      return VelkError(VelkErrorKind::LoaderInvalidEnvelope, error.text(), std::move(details));
  }
}

}  // namespace velk::spec
