/* Modbus TCP server over libmodbus (modbus_tcp_listen, modbus_receive, modbus_reply) on the
 * loopback address, for the Modbus TCP tests: the same tables and commands as
 * modbus_tcp_server.py, so a test can run against either.
 *
 * Usage: modbus_tcp_server PORT          (0: a free port); prints "ready PORT".
 * Tables: coils 1 at every third address (0..1999), discrete inputs 1 at odd addresses (0..1999),
 * holding registers 100 + address (0..999), input registers 1000 + address (0..999); libmodbus
 * answers reads past them with an exception. A read of holding registers starting at 900..999 is
 * answered short: one register fewer than asked, in a frame whose lengths agree with it.
 * Commands on standard input, one per line, each answered with one line:
 *   get TABLE ADDR -> "value N"; set TABLE ADDR N -> "ok"; stop -> "ok" (listening ends and the
 *   connections are closed); start -> "ready PORT" (again on the same port); quit.
 * End of input ends the server. */
#include <modbus.h>

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#define MAX_CLIENTS 32
#define SHORT_FIRST 900

static modbus_t* ctx;
static modbus_mapping_t* map;
static int listener = -1;
static int port;
static int clients[MAX_CLIENTS];
/* While stopped, the port stays ours: bound, not listening (a connect is refused), so that no other
 * program takes it before "start" listens there again (both sockets reuse the address). */
static int holder = -1;

static void hold_port(void)
{
    holder = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    struct sockaddr_in at;
    memset(&at, 0, sizeof at);
    at.sin_family = AF_INET;
    at.sin_port = htons((unsigned short)port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (holder >= 0
        && (setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
            || bind(holder, (struct sockaddr*)&at, sizeof at) != 0)) {
        close(holder);
        holder = -1;
    }
}

static int start_listening(void)
{
    modbus_free(ctx);
    ctx = modbus_new_tcp("127.0.0.1", port);
    if (!ctx)
        return -1;
    listener = modbus_tcp_listen(ctx, MAX_CLIENTS);
    if (listener < 0)
        return -1;
    struct sockaddr_in at;
    socklen_t length = sizeof at;
    if (getsockname(listener, (struct sockaddr*)&at, &length) != 0)
        return -1;
    port = ntohs(at.sin_port);
    if (holder >= 0)
        close(holder);
    holder = -1;
    return 0;
}

static void stop_listening(void)
{
    for (int i = 0; i < MAX_CLIENTS; ++i) {
        if (clients[i] >= 0)
            close(clients[i]);
        clients[i] = -1;
    }
    if (listener >= 0) {
        close(listener);
        hold_port();
    }
    listener = -1;
}

/* One register fewer than asked, with a byte count and a header length that agree. */
static void send_short(int fd, const uint8_t* query)
{
    const int count = (query[10] << 8) | query[11];
    const int start = (query[8] << 8) | query[9];
    const int registers = count > 0 ? count - 1 : 0;
    uint8_t reply[MODBUS_TCP_MAX_ADU_LENGTH];
    const int pdu = 2 + 2 * registers;
    memcpy(reply, query, 4);
    reply[4] = (uint8_t)((pdu + 1) >> 8);
    reply[5] = (uint8_t)(pdu + 1);
    reply[6] = query[6];
    reply[7] = 3;
    reply[8] = (uint8_t)(2 * registers);
    for (int i = 0; i < registers; ++i) {
        const int value = start + i < map->nb_registers ? map->tab_registers[start + i] : 0;
        reply[9 + 2 * i] = (uint8_t)(value >> 8);
        reply[10 + 2 * i] = (uint8_t)value;
    }
    (void)!write(fd, reply, (size_t)(7 + pdu));
}

static void serve_client(int slot)
{
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    modbus_set_socket(ctx, clients[slot]);
    const int rc = modbus_receive(ctx, query);
    if (rc == 0)
        return; /* not for this unit */
    if (rc < 0) {
        close(clients[slot]);
        clients[slot] = -1;
        return;
    }
    const int start = (query[8] << 8) | query[9];
    if (rc >= 12 && query[7] == 3 && start >= SHORT_FIRST && start < SHORT_FIRST + 100)
        send_short(clients[slot], query);
    else
        modbus_reply(ctx, query, rc, map);
}

static int table_value(const char* table, int address, int* value)
{
    if (strcmp(table, "co") == 0 && address >= 0 && address < map->nb_bits)
        *value = map->tab_bits[address];
    else if (strcmp(table, "di") == 0 && address >= 0 && address < map->nb_input_bits)
        *value = map->tab_input_bits[address];
    else if (strcmp(table, "hr") == 0 && address >= 0 && address < map->nb_registers)
        *value = map->tab_registers[address];
    else if (strcmp(table, "ir") == 0 && address >= 0 && address < map->nb_input_registers)
        *value = map->tab_input_registers[address];
    else
        return -1;
    return 0;
}

static int set_table(const char* table, int address, int value)
{
    if (strcmp(table, "co") == 0 && address >= 0 && address < map->nb_bits)
        map->tab_bits[address] = value ? 1 : 0;
    else if (strcmp(table, "di") == 0 && address >= 0 && address < map->nb_input_bits)
        map->tab_input_bits[address] = value ? 1 : 0;
    else if (strcmp(table, "hr") == 0 && address >= 0 && address < map->nb_registers)
        map->tab_registers[address] = (uint16_t)value;
    else if (strcmp(table, "ir") == 0 && address >= 0 && address < map->nb_input_registers)
        map->tab_input_registers[address] = (uint16_t)value;
    else
        return -1;
    return 0;
}

/* One command line; 0 to go on, 1 to end. */
static int command(char* line)
{
    char word[16] = "", table[8] = "";
    int address = 0, value = 0;
    const int n = sscanf(line, "%15s %7s %d %d", word, table, &address, &value);
    if (n < 1)
        return 0;
    if (strcmp(word, "quit") == 0)
        return 1;
    if (strcmp(word, "get") == 0 && n == 3 && table_value(table, address, &value) == 0)
        printf("value %d\n", value);
    else if (strcmp(word, "set") == 0 && n == 4 && set_table(table, address, value) == 0)
        printf("ok\n");
    else if (strcmp(word, "stop") == 0) {
        stop_listening();
        printf("ok\n");
    } else if (strcmp(word, "start") == 0) {
        if (listener < 0 && start_listening() != 0)
            printf("error %s\n", strerror(errno));
        else
            printf("ready %d\n", port);
    } else
        printf("error unknown command\n");
    fflush(stdout);
    return 0;
}

int main(int argc, char** argv)
{
    port = argc > 1 ? atoi(argv[1]) : 0;
    for (int i = 0; i < MAX_CLIENTS; ++i)
        clients[i] = -1;
    map = modbus_mapping_new(2000, 2000, 1000, 1000);
    if (!map)
        return 1;
    for (int i = 0; i < 2000; ++i) {
        map->tab_bits[i] = i % 3 == 0;
        map->tab_input_bits[i] = i % 2;
    }
    for (int i = 0; i < 1000; ++i) {
        map->tab_registers[i] = (uint16_t)(100 + i);
        map->tab_input_registers[i] = (uint16_t)(1000 + i);
    }
    if (start_listening() != 0) {
        fprintf(stderr, "cannot listen: %s\n", strerror(errno));
        return 1;
    }
    printf("ready %d\n", port);
    fflush(stdout);

    char pending[4096];
    size_t have = 0;
    for (;;) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(0, &ready);
        int top = 0;
        if (listener >= 0) {
            FD_SET(listener, &ready);
            top = listener;
        }
        for (int i = 0; i < MAX_CLIENTS; ++i)
            if (clients[i] >= 0) {
                FD_SET(clients[i], &ready);
                if (clients[i] > top)
                    top = clients[i];
            }
        if (select(top + 1, &ready, NULL, NULL, NULL) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (FD_ISSET(0, &ready)) {
            const ssize_t n = read(0, pending + have, sizeof pending - 1 - have);
            if (n <= 0)
                break;
            have += (size_t)n;
            pending[have] = 0;
            char* end;
            int quit = 0;
            while (!quit && (end = strchr(pending, '\n'))) {
                *end = 0;
                quit = command(pending);
                have -= (size_t)(end + 1 - pending);
                memmove(pending, end + 1, have + 1);
            }
            if (quit)
                break;
            if (have >= sizeof pending - 1)
                have = 0;
        }
        if (listener >= 0 && FD_ISSET(listener, &ready)) {
            const int fd = accept(listener, NULL, NULL);
            int placed = 0;
            for (int i = 0; fd >= 0 && i < MAX_CLIENTS && !placed; ++i)
                if (clients[i] < 0) {
                    clients[i] = fd;
                    placed = 1;
                }
            if (fd >= 0 && !placed)
                close(fd);
        }
        for (int i = 0; i < MAX_CLIENTS; ++i)
            if (clients[i] >= 0 && FD_ISSET(clients[i], &ready))
                serve_client(i);
    }
    stop_listening();
    modbus_mapping_free(map);
    modbus_free(ctx);
    return 0;
}
