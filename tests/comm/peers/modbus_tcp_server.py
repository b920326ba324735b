#!/usr/bin/python3
"""Modbus TCP server (pymodbus) on the loopback address, for the Modbus TCP tests.

Usage: modbus_tcp_server.py PORT [UNIT]
Listens on 127.0.0.1:PORT (0: a free port), serves unit UNIT (default 1) and prints "ready PORT".
Tables as the RTU slave has them: coils 1 at every third address, discrete inputs 1 at odd
addresses, holding registers 100 + address (0..999), input registers 1000 + address (0..999);
reads past them get an exception reply.
Commands on standard input, one per line, each answered with one line:
  get TABLE ADDR        -> "value N"      (TABLE: hr, ir, co, di; registers as raw 0..65535)
  set TABLE ADDR N      -> "ok"
  stop                  -> "ok"           (listening ends, open connections are cut)
  start                 -> "ready PORT"   (listens again on the same port, same tables)
  quit
End of input (the test process ended, however) stops the server.
"""
import asyncio
import logging
import socket
import sys
import threading

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusTcpServer

logging.disable(logging.CRITICAL)

TABLES = {"co": 1, "di": 2, "hr": 3, "ir": 4}


def make_context(unit):
    store = ModbusSlaveContext(
        co=ModbusSequentialDataBlock(0, [1 if i % 3 == 0 else 0 for i in range(2000)]),
        di=ModbusSequentialDataBlock(0, [i % 2 for i in range(2000)]),
        hr=ModbusSequentialDataBlock(0, [100 + i for i in range(1000)]),
        ir=ModbusSequentialDataBlock(0, [1000 + i for i in range(1000)]),
        zero_mode=True,
    )
    return ModbusServerContext(slaves={unit: store}, single=False)


class Server:
    def __init__(self, context, port):
        self.context = context
        self.port = port
        self.server = None
        self.task = None
        # While stopped, the port stays ours: bound, not listening (a connect is refused), so that
        # no other program takes it before "start" listens there again (both reuse the address).
        self.holder = None

    async def start(self):
        self.server = ModbusTcpServer(self.context, address=("127.0.0.1", self.port),
                                      allow_reuse_address=True)
        self.task = asyncio.create_task(self.server.serve_forever())
        await self.server.serving
        self.port = self.server.server.sockets[0].getsockname()[1]
        if self.holder is not None:
            self.holder.close()
            self.holder = None

    async def stop(self):
        if self.server is not None:
            # As a server that ends: its connections are closed, not left hanging.
            for handler in list(self.server.active_connections.values()):
                handler.transport.close()
            await self.server.server_close()
            self.task.cancel()
            try:
                await self.task
            except asyncio.CancelledError:
                pass
            self.server = None
            try:
                self.holder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                self.holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                self.holder.bind(("127.0.0.1", self.port))
            except OSError:
                self.holder = None


def command_loop(loop, server, unit, stop):
    store = server.context[unit]
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == "quit":
                break
            if words[0] == "get":
                answer = f"value {int(store.getValues(TABLES[words[1]], int(words[2]), 1)[0])}"
            elif words[0] == "set":
                store.setValues(TABLES[words[1]], int(words[2]), [int(words[3])])
                answer = "ok"
            elif words[0] == "stop":
                asyncio.run_coroutine_threadsafe(server.stop(), loop).result()
                answer = "ok"
            elif words[0] == "start":
                asyncio.run_coroutine_threadsafe(server.start(), loop).result()
                answer = f"ready {server.port}"
            else:
                answer = "error unknown command"
        except Exception as exc:  # pylint: disable=broad-except
            answer = f"error {exc}"
        print(answer, flush=True)
    loop.call_soon_threadsafe(stop.set)


async def serve(port, unit):
    server = Server(make_context(unit), port)
    stop = asyncio.Event()
    try:
        await server.start()
        print(f"ready {server.port}", flush=True)
        threading.Thread(target=command_loop, args=(asyncio.get_running_loop(), server, unit, stop),
                         daemon=True).start()
        await stop.wait()
    finally:
        await server.stop()


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    unit = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    asyncio.run(serve(port, unit))


if __name__ == "__main__":
    main()
