/*
 * Puts the player on the D-Bus session bus as an MPRIS media player, so that desktops and remote
 * controls can read its state and steer it. Incoming calls enter at handleMessage(), which sorts
 * them by interface; the handlers then run the callbacks given to start(). State flows the other
 * way through the public setters, which store a value, skip it if unchanged and otherwise announce
 * it on the bus. Both sides share the fields of Impl without a lock, so the setters and the
 * handling of bus calls must not run at the same time. The setters also work while the service is
 * stopped: the values are kept and served after the next start().
 */
#include "platform/mpris_service.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "platform/media_mime_types.h"

namespace {

constexpr char kBusName[] = "org.mpris.MediaPlayer2.lumisto";
constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";
constexpr char kRootInterface[] = "org.mpris.MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
// The object path MPRIS reserves for "no current track"; a track id on the bus must be a valid
// path, so an empty string would not do.
constexpr char kNoTrackPath[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
constexpr char kTrackPathPrefix[] = "/org/lumisto/track/";

// The interfaces as the bus sees them; Qt wraps these in the node element
// when a client introspects the object.
constexpr char kIntrospection[] = R"(<interface name="org.mpris.MediaPlayer2">
  <method name="Raise"/>
  <method name="Quit"/>
  <property name="CanQuit" type="b" access="read"/>
  <property name="CanRaise" type="b" access="read"/>
  <property name="HasTrackList" type="b" access="read"/>
  <property name="Identity" type="s" access="read"/>
  <property name="DesktopEntry" type="s" access="read"/>
  <property name="SupportedUriSchemes" type="as" access="read"/>
  <property name="SupportedMimeTypes" type="as" access="read"/>
</interface>
<interface name="org.mpris.MediaPlayer2.Player">
  <method name="Next"/>
  <method name="Previous"/>
  <method name="Pause"/>
  <method name="PlayPause"/>
  <method name="Stop"/>
  <method name="Play"/>
  <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
  <method name="SetPosition">
    <arg name="TrackId" type="o" direction="in"/>
    <arg name="Position" type="x" direction="in"/>
  </method>
  <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
  <signal name="Seeked"><arg name="Position" type="x"/></signal>
  <property name="PlaybackStatus" type="s" access="read"/>
  <property name="LoopStatus" type="s" access="readwrite"/>
  <property name="Rate" type="d" access="readwrite"/>
  <property name="Shuffle" type="b" access="readwrite"/>
  <property name="Metadata" type="a{sv}" access="read"/>
  <property name="Volume" type="d" access="readwrite"/>
  <property name="Position" type="x" access="read"/>
  <property name="MinimumRate" type="d" access="read"/>
  <property name="MaximumRate" type="d" access="read"/>
  <property name="CanGoNext" type="b" access="read"/>
  <property name="CanGoPrevious" type="b" access="read"/>
  <property name="CanPlay" type="b" access="read"/>
  <property name="CanPause" type="b" access="read"/>
  <property name="CanSeek" type="b" access="read"/>
  <property name="CanControl" type="b" access="read"/>
</interface>
)";

// Stopped leaves the switch and shares the last return, so a value outside the enum also gets a
// legal status name.
QString statusName(MprisStatus status) {
    switch (status) {
    case MprisStatus::Playing:
        return QStringLiteral("Playing");
    case MprisStatus::Paused:
        return QStringLiteral("Paused");
    case MprisStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

// Maps the player's repeat number to the MPRIS word: 1 is the whole list, 2 the single track, and
// every other number reads as None.
QString loopName(int repeat) {
    switch (repeat) {
    case 1:
        return QStringLiteral("Playlist");
    case 2:
        return QStringLiteral("Track");
    default:
        return QStringLiteral("None");
    }
}

// The inverse of loopName(). The compare is case-sensitive, and -1 marks a word that is none of
// the three, which setProperty() turns into an error reply.
int loopFromName(const QString& name) {
    if (name == QLatin1String("Playlist")) {
        return 1;
    }
    if (name == QLatin1String("Track")) {
        return 2;
    }
    return name == QLatin1String("None") ? 0 : -1;
}

// Id 0 is a real track; just negative ids mean none. Id 7 becomes /org/lumisto/track/7.
// SetPosition compares a client's path with this text, so metadata and check must both build it
// here.
QString trackPath(std::int64_t trackId) {
    if (trackId < 0) {
        return QString::fromLatin1(kNoTrackPath);
    }
    return QString::fromLatin1(kTrackPathPrefix) + QString::number(trackId);
}

// Exact compare with a tolerance for the double round trip of the bus.
bool sameVolume(double a, double b) {
    // Without the tolerance, a volume that comes back with a tiny rounding difference would be
    // announced as a change. 0.5 and 0.5000000001 count as equal, 0.5 and 0.51 do not.
    return std::fabs(a - b) < 1e-9;
}

// Qt keeps connections by name for the whole process, so the counter gives each start a fresh
// name, also with several services.
std::atomic<int> g_connectionCount{0};

}  // namespace

// The bus object and the player state in one. Qt holds it by plain pointer while it is registered,
// so it has to be unregistered before it is destroyed.
struct MprisService::Impl : public QDBusVirtualObject {
    MprisCallbacks callbacks;
    // Set as soon as start() tries to connect, and kept even if that fails; stop() takes an empty
    // name to mean there is nothing to undo.
    QString connectionName;
    // The one of the two candidate names the bus granted, kept so that stop() releases that one.
    QString busName;
    // True from the moment a bus name is held until stop(). Signals are sent only while it is set.
    bool running = false;

    MprisStatus status = MprisStatus::Stopped;
    MprisMetadata metadata;
    // Kept within 0 to 1 by setVolume(); the starting value means that a first report of 1.0 is no
    // change.
    double volume = 1.0;
    // 0, 1 or 2 as in loopName(); setLoopStatus() folds other numbers to 0.
    int repeat = 0;
    bool shuffle = false;
    // One flag behind CanPlay, CanPause, CanGoNext and CanGoPrevious, and half of the condition
    // for CanSeek.
    bool canPlay = true;

    // Looks the connection up by name each time, so no handle is kept that would outlive the
    // disconnect in stop().
    QDBusConnection connection() const { return QDBusConnection(connectionName); }

    // An empty string tells Qt that there is nothing to describe at any other path.
    QString introspect(const QString& path) const override {
        return path == QLatin1String(kObjectPath) ? QString::fromLatin1(kIntrospection) : QString();
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override;

    // --- properties --------------------------------------------------------
    QVariantMap rootProperties() const;
    QVariantMap playerProperties() const;
    QVariantMap metadataMap() const;
    // Seeking is offered only if the player can play and has also supplied a seek callback.
    bool canSeek() const { return canPlay && static_cast<bool>(callbacks.seek); }
    void announce(const QVariantMap& changed) const;
    void announceCapabilities() const;

    // --- method calls ------------------------------------------------------
    QDBusMessage callRoot(const QDBusMessage& message);
    QDBusMessage callPlayer(const QDBusMessage& message);
    QDBusMessage callProperties(const QDBusMessage& message);
    QDBusMessage setProperty(const QDBusMessage& message, const QString& interface, const QString& name,
                             const QVariant& value);
};

// CanQuit and CanRaise follow from whether the callback was supplied, so clients are not offered
// an action that would do nothing.
QVariantMap MprisService::Impl::rootProperties() const {
    QStringList mimeTypes;
    for (const std::string& type : MprisService::supportedMimeTypes()) {
        mimeTypes << QString::fromStdString(type);
    }
    return {
        {QStringLiteral("CanQuit"), static_cast<bool>(callbacks.quit)},
        {QStringLiteral("CanRaise"), static_cast<bool>(callbacks.raise)},
        {QStringLiteral("HasTrackList"), false},
        {QStringLiteral("Identity"), QStringLiteral("Lumisto")},
        {QStringLiteral("DesktopEntry"), QStringLiteral("lumisto")},
        {QStringLiteral("SupportedUriSchemes"), QStringList{QStringLiteral("file")}},
        {QStringLiteral("SupportedMimeTypes"), mimeTypes},
    };
}

// Builds the map anew from the stored metadata. Unset fields are left out rather than sent empty,
// so a client can tell unknown from blank.
QVariantMap MprisService::Impl::metadataMap() const {
    QVariantMap map;
    // The wrapper makes the value travel as an object path (type o); a plain QString would go out
    // as a string. The track id is present even without a track, when it is the whole map.
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackPath(metadata.trackId))));
    if (metadata.trackId < 0) {
        return map;
    }
    if (!metadata.title.empty()) {
        map.insert(QStringLiteral("xesam:title"), QString::fromStdString(metadata.title));
    }
    if (!metadata.artist.empty()) {
        // MPRIS defines the artist as a list of strings, so the single name is sent as a list of
        // one.
        map.insert(QStringLiteral("xesam:artist"), QStringList{QString::fromStdString(metadata.artist)});
    }
    if (metadata.trackNumber > 0) {
        map.insert(QStringLiteral("xesam:trackNumber"), metadata.trackNumber);
    }
    if (!metadata.album.empty()) {
        map.insert(QStringLiteral("xesam:album"), QString::fromStdString(metadata.album));
    }
    if (!metadata.path.empty()) {
        map.insert(QStringLiteral("xesam:url"),
                   QUrl::fromLocalFile(QString::fromStdString(metadata.path)).toString(QUrl::FullyEncoded));
    }
    // A length of 0 or less means unknown and is left out, which matches SetPosition, where such a
    // length sets no upper limit.
    if (metadata.lengthUs > 0) {
        map.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(metadata.lengthUs));
    }
    if (!metadata.artPath.empty()) {
        map.insert(QStringLiteral("mpris:artUrl"),
                   QUrl::fromLocalFile(QString::fromStdString(metadata.artPath)).toString(QUrl::FullyEncoded));
    }
    return map;
}

// Backs both Get and GetAll, so reading any single player property also builds the metadata map
// and asks for the position.
QVariantMap MprisService::Impl::playerProperties() const {
    // The position is fetched at the time of reading and is not stored, since it changes
    // constantly; without a callback it is 0, and negative answers are raised to 0 below.
    const qlonglong position = callbacks.positionUs ? static_cast<qlonglong>(callbacks.positionUs()) : 0;
    return {
        {QStringLiteral("PlaybackStatus"), statusName(status)},
        {QStringLiteral("LoopStatus"), loopName(repeat)},
        {QStringLiteral("Rate"), 1.0},
        {QStringLiteral("Shuffle"), shuffle},
        {QStringLiteral("Metadata"), metadataMap()},
        {QStringLiteral("Volume"), volume},
        {QStringLiteral("Position"), std::max<qlonglong>(position, 0)},
        {QStringLiteral("MinimumRate"), 1.0},
        {QStringLiteral("MaximumRate"), 1.0},
        {QStringLiteral("CanGoNext"), canPlay},
        {QStringLiteral("CanGoPrevious"), canPlay},
        {QStringLiteral("CanPlay"), canPlay},
        {QStringLiteral("CanPause"), canPlay},
        {QStringLiteral("CanSeek"), canSeek()},
        {QStringLiteral("CanControl"), true},
    };
}

// Sends the standard PropertiesChanged signal for the player interface. While the service is not
// running the call does nothing, so setters need no check of their own.
void MprisService::Impl::announce(const QVariantMap& changed) const {
    if (!running) {
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), QString::fromLatin1(kPropertiesInterface),
                                   QStringLiteral("PropertiesChanged"));
    // The arguments are the interface, the new values and the names of properties that changed
    // without a value. That last list stays empty because the values are sent along.
    signal << QString::fromLatin1(kPlayerInterface) << changed << QStringList();
    connection().send(signal);
}

// These five depend on canPlay, so they go out in one signal and clients do not see a half-changed
// set.
void MprisService::Impl::announceCapabilities() const {
    announce({
        {QStringLiteral("CanGoNext"), canPlay},
        {QStringLiteral("CanGoPrevious"), canPlay},
        {QStringLiteral("CanPlay"), canPlay},
        {QStringLiteral("CanPause"), canPlay},
        {QStringLiteral("CanSeek"), canSeek()},
    });
}

// Returning true tells Qt that the message is dealt with; false leaves the answer to Qt. Every
// call accepted here runs to its end before the reply is sent.
bool MprisService::Impl::handleMessage(const QDBusMessage& message, const QDBusConnection& bus) {
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != QLatin1String(kObjectPath)) {
        return false;
    }
    const QString interface = message.interface();
    QDBusMessage reply;
    if (interface == QLatin1String(kPropertiesInterface)) {
        reply = callProperties(message);
    } else if (interface == QLatin1String(kPlayerInterface)) {
        reply = callPlayer(message);
    } else if (interface == QLatin1String(kRootInterface)) {
        reply = callRoot(message);
    } else if (interface.isEmpty()) {
        // A call without an interface names a method of either one.
        reply = callPlayer(message);
        // For Raise or Quit, callPlayer() reaches its final error without running a callback, so
        // trying the player first has no side effect.
        if (reply.type() == QDBusMessage::ErrorMessage) {
            reply = callRoot(message);
        }
    } else {
        // Introspection and peer calls are Qt's own.
        return false;
    }
    // The caller asked for no answer. The work is done by now, so the reply is dropped, but the
    // message still counts as handled.
    if (!message.isReplyRequired()) {
        return true;
    }
    bus.send(reply);
    return true;
}

// A known method whose callback is missing gets a normal empty reply; an error is kept for unknown
// names.
QDBusMessage MprisService::Impl::callRoot(const QDBusMessage& message) {
    const QString member = message.member();
    if (member == QLatin1String("Raise")) {
        if (callbacks.raise) {
            callbacks.raise();
        }
    } else if (member == QLatin1String("Quit")) {
        if (callbacks.quit) {
            callbacks.quit();
        }
    } else {
        return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method: ") + member);
    }
    return message.createReply();
}

// Finds the method by name, checks the argument signature where there are arguments, and runs the
// callback. Calls that cannot be acted on are mostly answered as if done, as MPRIS expects of a
// player that lacks an ability; OpenUri is the exception.
QDBusMessage MprisService::Impl::callPlayer(const QDBusMessage& message) {
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    // The transport calls take nothing and answer nothing.
    const std::pair<const char*, const std::function<void()>*> transport[] = {
        {"PlayPause", &callbacks.playPause}, {"Play", &callbacks.play}, {"Pause", &callbacks.pause},
        {"Stop", &callbacks.stop},           {"Next", &callbacks.next}, {"Previous", &callbacks.previous},
    };
    // The table holds pointers to the callbacks, so no std::function is copied for a call, and an
    // empty one is skipped but still answered.
    for (const auto& [name, callback] : transport) {
        if (member == QLatin1String(name)) {
            if (*callback) {
                (*callback)();
            }
            return message.createReply();
        }
    }
    if (member == QLatin1String("Seek")) {
        // The signature check comes first because it guarantees that args.at(0) exists and holds
        // an int64.
        if (message.signature() != QLatin1String("x")) {
            return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Seek takes one int64"));
        }
        if (canSeek()) {
            // The offset is relative to the current position and may be negative; it is passed on
            // unchanged, so limits at the ends of the track are up to the callback.
            callbacks.seek(args.at(0).toLongLong());
        }
        return message.createReply();
    }
    if (member == QLatin1String("SetPosition")) {
        if (message.signature() != QLatin1String("ox")) {
            return message.createErrorReply(QDBusError::InvalidArgs,
                                            QStringLiteral("SetPosition takes an object path and an int64"));
        }
        const QString track = args.at(0).value<QDBusObjectPath>().path();
        // With a length of 200000000, position 200000000 is passed on and 200000001 is ignored;
        // with length 0 any position from 0 up is passed on.
        const qlonglong position = args.at(1).toLongLong();
        // A request for another track, or outside this one, is stale and
        // ignored, as the interface prescribes.
        if (canPlay && callbacks.setPosition && metadata.trackId >= 0 && track == trackPath(metadata.trackId) &&
            position >= 0 && (metadata.lengthUs <= 0 || position <= metadata.lengthUs)) {
            callbacks.setPosition(position);
        }
        return message.createReply();
    }
    if (member == QLatin1String("OpenUri")) {
        if (message.signature() != QLatin1String("s")) {
            return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("OpenUri takes one string"));
        }
        const QUrl url(args.at(0).toString());
        if (!url.isLocalFile() || !callbacks.openPath) {
            return message.createErrorReply(QDBusError::NotSupported, QStringLiteral("Only file URLs can be opened"));
        }
        callbacks.openPath(url.toLocalFile().toStdString());
        return message.createReply();
    }
    return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method: ") + member);
}

// Serves Get, GetAll and Set. Member and signature are tested together, so the args.at() calls in
// each branch stay in range, and a wrong signature ends at the last error like an unknown member.
QDBusMessage MprisService::Impl::callProperties(const QDBusMessage& message) {
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    // The flag is needed because the map alone cannot tell an unknown interface from one without
    // properties.
    const auto propertiesOf = [this](const QString& interface, bool* known) {
        *known = true;
        if (interface == QLatin1String(kRootInterface)) {
            return rootProperties();
        }
        if (interface == QLatin1String(kPlayerInterface)) {
            return playerProperties();
        }
        *known = false;
        return QVariantMap();
    };
    if (member == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
        bool known = false;
        const QVariantMap properties = propertiesOf(args.at(0).toString(), &known);
        const auto found = properties.constFind(args.at(1).toString());
        if (!known || found == properties.constEnd()) {
            return message.createErrorReply(QDBusError::UnknownProperty,
                                            QStringLiteral("No such property: ") + args.at(1).toString());
        }
        // Get must answer with a variant (type v); without the QDBusVariant wrapper the bare value
        // type would be sent.
        return message.createReply(QVariant::fromValue(QDBusVariant(found.value())));
    }
    if (member == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
        bool known = false;
        const QVariantMap properties = propertiesOf(args.at(0).toString(), &known);
        if (!known) {
            return message.createErrorReply(QDBusError::UnknownInterface,
                                            QStringLiteral("No such interface: ") + args.at(0).toString());
        }
        return message.createReply(properties);
    }
    // The new value arrives wrapped in a variant, so it is unwrapped here and setProperty() can
    // check its real type.
    if (member == QLatin1String("Set") && message.signature() == QLatin1String("ssv")) {
        return setProperty(message, args.at(0).toString(), args.at(1).toString(),
                           args.at(2).value<QDBusVariant>().variant());
    }
    return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Unexpected properties call"));
}

// Success means that the request was well formed, not that the value changed: a missing callback
// is answered the same way.
QDBusMessage MprisService::Impl::setProperty(const QDBusMessage& message, const QString& interface, const QString& name,
                                             const QVariant& value) {
    const auto wrongType = [&] {
        return message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Wrong type for ") + name);
    };
    if (interface == QLatin1String(kPlayerInterface)) {
        // The player applies a change and reports it back through the
        // setters, which then announce it; nothing is announced here.
        if (name == QLatin1String("Volume")) {
            if (value.metaType().id() != QMetaType::Double) {
                return wrongType();
            }
            const double requested = value.toDouble();
            // std::clamp would let NaN through, so non-finite values are dropped first. A request
            // of 1.7 reaches the player as 1.0, one of -0.2 as 0.0.
            if (callbacks.setVolume && std::isfinite(requested)) {
                callbacks.setVolume(std::clamp(requested, 0.0, 1.0));
            }
            return message.createReply();
        }
        if (name == QLatin1String("LoopStatus")) {
            const int requested = loopFromName(value.toString());
            // An unknown word such as "All" gives -1 and is refused with the same error as a value
            // that is not a string.
            if (value.metaType().id() != QMetaType::QString || requested < 0) {
                return wrongType();
            }
            if (callbacks.setLoopStatus) {
                callbacks.setLoopStatus(requested);
            }
            return message.createReply();
        }
        if (name == QLatin1String("Shuffle")) {
            if (value.metaType().id() != QMetaType::Bool) {
                return wrongType();
            }
            if (callbacks.setShuffle) {
                callbacks.setShuffle(value.toBool());
            }
            return message.createReply();
        }
        if (name == QLatin1String("Rate")) {
            return message.createReply();  // the only rate is 1
        }
    }
    // Reached for read-only player properties, for the root interface, which has nothing to set,
    // and for unknown names.
    return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                    QStringLiteral("Property cannot be set: ") + name);
}

// ---------------------------------------------------------------------------

MprisService::MprisService() : m_impl(std::make_unique<Impl>()) {}

// Takes the object off the bus before m_impl is freed, so Qt is not left with a pointer to it.
MprisService::~MprisService() {
    stop();
}

// Returns true once the object is registered and a bus name is held. Each failure after connecting
// undoes the steps taken so far, leaving the service not running.
bool MprisService::start(MprisCallbacks callbacks) {
    // A second start() replaces the first: the old name and connection are given up before new
    // ones are requested.
    stop();
    if (QCoreApplication::instance() == nullptr) {
        return false;
    }
    // Stored before the object is registered, since bus calls that use the callbacks can arrive
    // from then on.
    m_impl->callbacks = std::move(callbacks);
    // A connection of its own (not the shared session connection), so that
    // stopping really leaves the bus and a later start sees the bus anew.
    m_impl->connectionName = QStringLiteral("lumisto-mpris-%1").arg(g_connectionCount.fetch_add(1));
    // The address is read on every start (the library behind the session
    // bus type reads it once per process); without one, its own rules
    // apply (the user bus in the runtime folder, autolaunch).
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QDBusConnection bus = address.isEmpty()
                              ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_impl->connectionName)
                              : QDBusConnection::connectToBus(address, m_impl->connectionName);
    // Qt keeps the entry for a failed connection under its name too, so it is removed here.
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(m_impl->connectionName);
        return false;
    }
    // The object is registered before the name is requested, so a client that sees the name appear
    // finds the object already answering.
    if (!bus.registerVirtualObject(QString::fromLatin1(kObjectPath), m_impl.get())) {
        QDBusConnection::disconnectFromBus(m_impl->connectionName);
        return false;
    }
    // Another player process holding the name gets company under the
    // per-instance name the interface allows for exactly this case.
    QDBusConnectionInterface* names = bus.interface();
    const QString name = QString::fromLatin1(kBusName);
    // Process 4321 would ask for org.mpris.MediaPlayer2.lumisto.instance4321.
    const QString instanceName = name + QStringLiteral(".instance%1").arg(getpid());
    for (const QString& candidate : {name, instanceName}) {
        // DontQueueService makes a taken name fail at once, so the loop can move on to the second;
        // DontAllowReplacement keeps a later process from taking the name over.
        if (names != nullptr && names->registerService(candidate, QDBusConnectionInterface::DontQueueService,
                                                       QDBusConnectionInterface::DontAllowReplacement)
                                        .value() == QDBusConnectionInterface::ServiceRegistered) {
            m_impl->busName = candidate;
            m_impl->running = true;
            return true;
        }
    }
    // Neither name was granted, so the object and the connection are taken back in reverse order.
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
    QDBusConnection::disconnectFromBus(m_impl->connectionName);
    return false;
}

// May be called at any time and repeatedly. The callbacks and the last reported state are kept;
// only the bus side is torn down.
void MprisService::stop() {
    if (m_impl->connectionName.isEmpty()) {
        return;
    }
    // After the application has gone, Qt's bus machinery has gone with it;
    // the bus drops the name with the connection anyway.
    if (QCoreApplication::instance() != nullptr) {
        QDBusConnection bus = m_impl->connection();
        // After a failed start no name is held, so there is none to release.
        if (m_impl->running && bus.interface() != nullptr) {
            bus.interface()->unregisterService(m_impl->busName);
        }
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        QDBusConnection::disconnectFromBus(m_impl->connectionName);
    }
    // Cleared even when the application is gone, so a repeated stop() returns at its first check.
    m_impl->connectionName.clear();
    m_impl->busName.clear();
    m_impl->running = false;
}

bool MprisService::isRunning() const {
    return m_impl->running;
}

// Stores the value before announcing it, so a client that reads the property on receiving the
// signal gets the new one. The other setters follow the same order.
void MprisService::setPlaybackStatus(MprisStatus status) {
    if (status == m_impl->status) {
        return;
    }
    m_impl->status = status;
    m_impl->announce({{QStringLiteral("PlaybackStatus"), statusName(status)}});
}

void MprisService::setMetadata(const MprisMetadata& metadata) {
    if (metadata == m_impl->metadata) {
        return;
    }
    m_impl->metadata = metadata;
    // The whole map is sent, not just the fields that differ, so a field missing from the new
    // track also disappears at the client.
    m_impl->announce({{QStringLiteral("Metadata"), m_impl->metadataMap()}});
}

void MprisService::setVolume(double volume) {
    if (!std::isfinite(volume)) {
        return;
    }
    // Limiting comes before the compare: a report of 1.4 while the stored volume is 1.0 counts as
    // no change.
    volume = std::clamp(volume, 0.0, 1.0);
    if (sameVolume(volume, m_impl->volume)) {
        return;
    }
    m_impl->volume = volume;
    m_impl->announce({{QStringLiteral("Volume"), volume}});
}

void MprisService::setLoopStatus(int repeat) {
    // Normalised before the compare, so going from 0 to an unknown number such as 5 sends nothing.
    repeat = repeat == 1 || repeat == 2 ? repeat : 0;
    if (repeat == m_impl->repeat) {
        return;
    }
    m_impl->repeat = repeat;
    m_impl->announce({{QStringLiteral("LoopStatus"), loopName(repeat)}});
}

void MprisService::setShuffle(bool shuffle) {
    if (shuffle == m_impl->shuffle) {
        return;
    }
    m_impl->shuffle = shuffle;
    m_impl->announce({{QStringLiteral("Shuffle"), shuffle}});
}

void MprisService::setCanPlay(bool canPlay) {
    if (canPlay == m_impl->canPlay) {
        return;
    }
    m_impl->canPlay = canPlay;
    m_impl->announceCapabilities();
}

// For jumps in the position, which the setters do not cover: clients work out the position from
// time passed and need Seeked to correct it. Nothing is stored, because the position is read from
// its callback.
void MprisService::announceSeek(std::int64_t positionUs) {
    if (!m_impl->running) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QString::fromLatin1(kPlayerInterface), QStringLiteral("Seeked"));
    signal << static_cast<qlonglong>(std::max<std::int64_t>(positionUs, 0));
    m_impl->connection().send(signal);
}

const std::vector<std::string>& MprisService::supportedMimeTypes() {
    // Built on the first call and kept for the rest of the process, so the returned reference
    // stays valid and the table is searched once.
    static const std::vector<std::string> types = playableMimeTypes();
    return types;
}
