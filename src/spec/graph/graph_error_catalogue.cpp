#include "spec/graph/graph_error.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::spec {
namespace {

Json card_ref_objects(const std::vector<CardRef>& refs) {
  Json objects = Json::array();
  for (const CardRef& ref : refs) objects.push_back(card_ref_to_json_value(ref));
  return objects;
}

}  // namespace

VelkError GraphError::to_velk_error() const {
  Json details = Json::object();
  switch (kind()) {
    case GraphError::Kind::DependencyCycle:
      details["participants"] = card_ref_objects(cards());
      return VelkError(VelkErrorKind::RegistryDependencyCycle, text(), std::move(details));
    case GraphError::Kind::PeerOnlyComponent:
      details["service"] = card_ref_to_json_value(cards().at(0));
      details["alias"] = alias();
      details["component_ref"] = card_ref_to_json_value(cards().at(1));
      details["field"] = field();
      return VelkError(VelkErrorKind::SpecInvalidServiceComponentKind, text(), std::move(details));
    case GraphError::Kind::UnboundVerifierPeer:
      details["root"] = card_ref_to_json_value(cards().at(0));
      details["peer"] = card_ref_to_json_value(cards().at(1));
      details["binding_owner_kinds"] = Json::array({"Service", "Agent"});
      return VelkError(VelkErrorKind::SpecUnboundVerifierPeer, text(), std::move(details));
    default:
      details["graph_error"] = text();
      return VelkError(VelkErrorKind::LoaderInvalidEnvelope, text(), std::move(details));
  }
}

}  // namespace velk::spec
