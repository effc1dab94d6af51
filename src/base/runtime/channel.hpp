#pragma once

#include <asio/experimental/concurrent_channel.hpp>
#include <system_error>

namespace velk::runtime {

// A bounded multi-producer, multi-consumer channel of T values, safe to use
// from any thread. Built with an executor and its capacity; a sender waits
// while the channel is full (`co_await channel.async_send(asio::error_code{},
// value, asio::use_awaitable)`), a receiver while it is empty. Closing it
// drops the values still buffered and ends every wait, and every later one,
// with asio::experimental::error::channel_closed; a producer that must hand
// over everything tells its consumer it is done before closing.
template <class T>
using BoundedChannel = asio::experimental::concurrent_channel<void(asio::error_code, T)>;

}  // namespace velk::runtime
