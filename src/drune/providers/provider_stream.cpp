#include "drune/providers/provider_stream.hpp"

namespace velk::drune {

ProviderStream::ProviderStream() noexcept(std::is_nothrow_default_constructible_v<variant>) = default;
ProviderStream::ProviderStream(const ProviderStream& other) = default;
ProviderStream::ProviderStream(ProviderStream&& other) noexcept(std::is_nothrow_move_constructible_v<variant>) =
    default;
ProviderStream& ProviderStream::operator=(const ProviderStream& other) = default;
ProviderStream& ProviderStream::operator=(ProviderStream&& other) noexcept(std::is_nothrow_move_assignable_v<variant>) =
    default;
ProviderStream::~ProviderStream() = default;

}  // namespace velk::drune
