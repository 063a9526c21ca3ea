"""uvicorn's HTTP/1.1 protocol with two safeguards it lacks.

A deadline for the request head, and one for taking a response: uvicorn closes a connection that
stays idle after a response, but not one that sends its request line and headers a byte at a time,
and its close waits for a client that does not read its response; such clients would keep their
connections, the server's connection slots and their responses' memory for as long as they like.
Here a request head must arrive within the server's timeout of the connection or of its first
byte, and a response must be taken within the timeout of its end, or the connection is dropped
(the body has its own deadline in the application).

A lingering close: when the server answers before it has read the whole body (413: too large;
408: too slow) and closes, a client still sending would get a reset from its own kernel, which
throws away the answer it has not read yet. So the server first closes only its sending side and
reads and discards what still comes, for a bounded time and number of bytes, then closes.
"""
from __future__ import annotations

import h11
from uvicorn.protocols.http.h11_impl import H11Protocol

LINGER_SECONDS = 2.0
LINGER_BYTES = 16 << 20


class _LingeringTransport:
    """The connection's transport, whose close() lingers while the client is mid-body."""

    def __init__(self, transport, protocol):
        self._transport = transport
        self._protocol = protocol
        self._closing = False

    def __getattr__(self, name):
        return getattr(self._transport, name)

    def is_closing(self) -> bool:
        return self._closing or self._transport.is_closing()

    def close(self) -> None:
        if self._closing:
            return
        self._closing = True
        mid_body = self._protocol.conn.their_state is h11.SEND_BODY
        if mid_body and not self._transport.is_closing() and self._transport.can_write_eof():
            self._protocol.linger(self._transport)
        else:
            self._transport.close()


def timed_protocol(timeout: float):
    class TimedH11Protocol(H11Protocol):
        _head_timer = None
        _drain_timer = None
        _lingering = False
        _discarded = 0

        def connection_made(self, transport) -> None:
            super().connection_made(_LingeringTransport(transport, self))
            self._head_timer = self.loop.call_later(timeout, self._head_timeout)

        def data_received(self, data: bytes) -> None:
            if self._lingering:
                self._discarded += len(data)
                if self._discarded > LINGER_BYTES:
                    self._raw.close()
                return
            super().data_received(data)
            if self.cycle is not None and not self.cycle.response_complete:
                self._head_timer = _cancel(self._head_timer)  # the application times the body
            elif self._head_timer is None and not self.transport.is_closing():
                # The first bytes of the next request head: an idle connection is uvicorn's to
                # close (its keep-alive timeout), a head that has begun is ours to time.
                self._head_timer = self.loop.call_later(timeout, self._head_timeout)

        def on_response_complete(self) -> None:
            super().on_response_complete()
            self._drain_timer = _cancel(self._drain_timer)
            self._drain_timer = self.loop.call_later(timeout, self._drain_timeout)

        def connection_lost(self, exc) -> None:
            self._head_timer = _cancel(self._head_timer)
            self._drain_timer = _cancel(self._drain_timer)
            super().connection_lost(exc)

        def linger(self, raw) -> None:
            self._head_timer = _cancel(self._head_timer)
            self._lingering, self._raw = True, raw
            raw.write_eof()  # after what is queued: the answer reaches the client whole
            raw.resume_reading()
            self.loop.call_later(min(LINGER_SECONDS, timeout), raw.close)

        def _head_timeout(self) -> None:
            self._head_timer = None
            if not self.transport.is_closing() and (self.cycle is None or self.cycle.response_complete):
                self.transport.close()

        def _drain_timeout(self) -> None:
            self._drain_timer = None
            raw = self.transport._transport
            if raw.get_write_buffer_size():
                # The client has not taken the last response in all this time. A plain close
                # would wait for it to, holding the response in memory; drop it instead.
                raw.abort()

    return TimedH11Protocol


def _cancel(timer):
    if timer is not None:
        timer.cancel()
    return None
