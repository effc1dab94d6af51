#pragma once

#include <asio/experimental/concurrent_channel.hpp>
#include <system_error>

namespace velk::runtime {

// A bounded multi-producer, multi-consumer channel of T values, safe to use
// from any thread. Built with an executor and its capacity; a sender waits
// while the channel is full (`co_await channel.async_send(asio::error_code{},
// value, asio::use_awaitable)`), a receiver while it is empty. Closing it
// ends every wait with asio::experimental::channel_errors::channel_closed.
template <class T>
using BoundedChannel = asio::experimental::concurrent_channel<void(asio::error_code, T)>;

}  // namespace velk::runtime
