#include "ServerTestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace gameserver::test {

// Makes any value comparable with a string. A missing one becomes "<absent>", so a failed check
// shows what was missing; numbers lose their fraction, 1.5 giving "1".
std::string textOf(const amf::Value* v) {
    if (!v) return "<absent>";
    if (const std::string* s = v->text()) return *s;
    if (auto n = v->number()) return std::to_string(static_cast<long long>(*n));
    return amf::describe(*v);
}

std::string Answer::get(std::string_view key) const {
    return textOf(body.get(key));
}

bool within(int ms, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

amf::Value texts(std::initializer_list<const char*> items) {
    std::vector<amf::Value> out;
    for (const char* s : items)
        out.emplace_back(s);
    return amf::Value(std::move(out));
}

namespace {

// The gateway's answer to a one-call packet: the text of an HTTP error, or the call's result or fault.
void readReply(Answer& a, int status, const std::string& body) {
    a.status = status;
    if (status != 200) {
        a.text = body;
        return;
    }
    auto decoded = amf::decodePacket(std::as_bytes(std::span(body.data(), body.size())));
    EXPECT_TRUE(decoded.ok()) << decoded.error;
    a.packet = decoded.value;
    if (a.packet.messages.size() == 1) {
        auto target = amf::parseReplyTarget(a.packet.messages[0].targetUri);
        EXPECT_TRUE(target.has_value()) << a.packet.messages[0].targetUri;
        EXPECT_EQ(a.packet.messages[0].responseUri, "null");
        a.fault = target && !target->isResult;
        a.body = a.packet.messages[0].body;
    } else {
        ADD_FAILURE() << "reply with " << a.packet.messages.size() << " messages";
    }
}

}  // namespace

// Only the NetConnection transport keeps a connection object; for the raw ones net_ stays null and
// post() opens a new HTTP client each time.
TestClient::TestClient(int port, amf::Encoding encoding, Transport transport)
    : port_(port), encoding_(encoding), transport_(transport) {
    if (transport_ == Transport::NetConnection) {
        engine::NetSettings settings;
        settings.encoding = encoding;
        // Shorter than the 20 seconds callNet waits, so a stalled transfer ends with the
        // connection's own event first.
        settings.totalTimeoutMs = 15000;
        net_ = std::make_unique<engine::NetConnection>(settings);
        net_->connect("http://127.0.0.1:" + std::to_string(port) + GameServer::kGatewayPath);
    }
}

Answer TestClient::call(const std::string& method, std::vector<amf::Value> args) {
    return transport_ == Transport::NetConnection ? callNet(method, std::move(args))
                                                  : callRaw(method, std::move(args));
}

// The connection does its work only inside poll(), so this loop runs it until the result, the
// fault or an event sets done.
Answer TestClient::callNet(const std::string& method, std::vector<amf::Value> args) {
    Answer a;
    bool done = false;
    // The listener refers to local variables, so it has to be removed before the method returns.
    auto listener = net_->addEventListener([&](const engine::NetEvent& e) {
        a.event = e;
        done = true;
    });
    net_->call("ServiceManager." + method, std::move(args),
               engine::Responder{[&](const amf::Value& v) {
                                     a.status = 200;
                                     a.body = v;
                                     done = true;
                                 },
                                 [&](const amf::Value& v) {
                                     a.status = 200;
                                     a.fault = true;
                                     a.body = v;
                                     done = true;
                                 }});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    net_->poll(0);  // starts the transfer
    while (!done && std::chrono::steady_clock::now() < deadline)
        net_->poll(5);
    net_->removeEventListener(listener);
    EXPECT_TRUE(done) << method << " got no answer";
    constexpr std::string_view kStatus = "HTTP status ";
    // An HTTP error reaches the caller only as text: "HTTP status 500" gives 500. Other events
    // leave the status at 0.
    if (a.event && a.event->description.starts_with(kStatus))
        a.status = std::atoi(a.event->description.c_str() + kStatus.size());
    return a;
}

Answer TestClient::callRaw(const std::string& method, std::vector<amf::Value> args) {
    amf::Packet p;
    p.encoding = encoding_;
    // Sends back the header an earlier reply asked for; before the first such reply there is none.
    if (sessionHeader_) p.headers.push_back(*sessionHeader_);
    p.messages.push_back(amf::makeRequest("ServiceManager." + method, next_++, std::move(args)));
    auto bytes = amf::encodePacket(p);
    Answer a = post(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (a.status == 200) {
        EXPECT_EQ(a.packet.encoding, encoding_) << "the reply must use the request's encoding";
        if (transport_ == Transport::RawHeader) {
            // The reply's persistent header names a header and its data, which the client must add
            // to its later requests. This is how the session is carried without a cookie.
            if (const amf::Header* h = a.packet.header(amf::kRequestPersistentHeader)) {
                sessionHeader_ = amf::Header{textOf(h->value.get("name")), false, *h->value.get("data")};
            }
        }
    }
    return a;
}

std::string TestClient::sessionToken() const {
    if (transport_ == Transport::RawHeader) return sessionHeader_ ? textOf(&sessionHeader_->value) : "";
    return cookie_.substr(cookie_.find('=') + 1);
}

Answer TestClient::post(const std::string& bytes) {
    httplib::Client http("127.0.0.1", port_);
    http.set_read_timeout(10);
    httplib::Headers headers;
    if (!cookie_.empty() && transport_ == Transport::RawCookie) headers.emplace("Cookie", cookie_);
    auto res = http.Post(GameServer::kGatewayPath, headers, bytes, "application/x-amf");
    Answer a;
    if (!res) return a;
    if (transport_ == Transport::RawCookie && res->has_header("Set-Cookie")) {
        std::string c = res->get_header_value("Set-Cookie");
        cookie_ = c.substr(0, c.find(';'));
    }
    readReply(a, res->status, res->body);
    return a;
}

Answer PeerClient::call(const std::string& method, std::vector<amf::Value> args) {
    amf::Packet p;
    p.messages.push_back(amf::makeRequest("ServiceManager." + method, 1, std::move(args)));
    auto bytes = amf::encodePacket(p);
    GatewayReply reply = gateway_().handle({bytes, token_, remote_});
    if (!reply.sessionToken.empty()) token_ = reply.sessionToken;
    Answer a;
    readReply(a, reply.status, reply.body);
    return a;
}

std::string PeerClient::signUp(const std::string& name, const std::string& device) {
    Answer a = call("createUserID3", {name, device, ""});
    if (a.get("error_code") == "0") uid_ = a.get("uid");
    return a.fault ? a.faultCode() : a.get("error_code");
}

void ServerTest::startGame(TestClient& c, const std::string& name) {
    std::string life = field(name, "life");
    long long lives = std::stoll(life.substr(0, life.find(':')));
    Answer a = c.call("updateQuery",
                      {"updateLife", uidOf(name), texts({(std::to_string(lives - 1) + ":0:0").c_str()})});
    EXPECT_FALSE(a.fault) << a.get("description");
}

void ServerTest::SetUp() {
    // A server may answer and close before a too-long request is all written.
    std::signal(SIGPIPE, SIG_IGN);
    std::string pattern = (std::filesystem::temp_directory_path() / "gameserver-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    options_.dbPath = (dir_ / "game.db").string();
    options_.testInterface = true;
    options_.log = [this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    };
    configure(options_);
    server_ = std::make_unique<GameServer>(options_);
    server_->start();
}

void ServerTest::restart() {
    std::int64_t offset = server_->clockOffsetMs();
    server_.reset();
    server_ = std::make_unique<GameServer>(options_);
    server_->setClockOffsetMs(offset);  // the server's clock goes on where it was
    server_->start();
}

void ServerTest::TearDown() {
    // The server goes first: it uses the files in the folder and its log callback writes into this
    // fixture.
    server_.reset();
    std::filesystem::remove_all(dir_);
}

TestClient ServerTest::player(const std::string& name, const std::string& device,
                              TestClient::Transport transport) {
    TestClient c(server_->port(), amf::Encoding::Amf3, transport);
    // Each name gets its own device id by default, such as "dev-kim"; the login must repeat the
    // one used at creation.
    std::string id = device + name;
    Answer created = c.call("createUserID3", {name, id, ""});
    EXPECT_FALSE(created.fault) << created.faultCode();
    EXPECT_EQ(created.get("error_code"), "0");
    Answer login = c.call("getUserAllData2", {name, id});
    EXPECT_EQ(login.get("uniqidSame"), "yes");
    return c;
}

std::string ServerTest::uidOf(const std::string& name) {
    return field(name, "uid");
}

// The placeholders keep a missing player and a missing column apart in a failure message.
std::string ServerTest::field(const std::string& name, const std::string& key) {
    auto row = server_->player(name);
    if (!row) return "<no player>";
    auto it = row->find(key);
    return it == row->end() ? "<absent>" : it->second;
}

std::vector<std::string> ServerTest::logLines() {
    // Returns a copy made under the lock, so the caller can read it while the server goes on
    // logging.
    std::lock_guard lock(logMutex_);
    return log_;
}

}  // namespace gameserver::test
