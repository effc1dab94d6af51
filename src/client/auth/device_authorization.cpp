#include "client/auth/device_authorization.hpp"

namespace velk::client {

const record::RecordSpec& describe(record::Tag<DeviceAuthorization>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "DeviceAuthorizationResponse", Unknown::Ignore, LeaveOff::DefaultedOnly,
      {
          required<&DeviceAuthorization::device_code>("device_code"),
          required<&DeviceAuthorization::user_code>("user_code"),
          also_named(required<&DeviceAuthorization::verification_uri>("verification_uri"), "verification_url"),
          optional<&DeviceAuthorization::verification_uri_complete>("verification_uri_complete"),
          required<&DeviceAuthorization::expires_in>("expires_in"),
          defaulted<&DeviceAuthorization::interval>("interval"),
      });
  return spec;
}

}  // namespace velk::client
