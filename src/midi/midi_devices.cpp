// The device layer: handles, their checks, backend choice and the silencing
// reset; the inputs' one delivery lock is midi_input_delivery's. Backends
// only list, open and move bytes.
#include <algorithm>
#include <atomic>
#include <bitset>
#include <mutex>
#include <set>

#include "midi/midi_backend.h"
#include "midi/midi_input_delivery.h"
#include "midi/midi_message.h"
#include "midi/midi_reconnect.h"
#include "midi/midi_synth.h"

namespace vexa::mm {

// An open output port. HMIDIOUT points to it, so a handle is looked up in openOuts before it is
// followed; the device lives until midiOutClose.
struct MidiOutDevice {
    std::string key;
    std::string name;
    bool lost = false;  // under m
    std::mutex m;       // one sender at a time: call order is sending order
    // Null while the port is gone: sends then fail with MMSYSERR_ERROR, but the handle stays open.
    std::unique_ptr<MidiOutputConnection> conn;
    // One bit for each note switched on and not yet off, at channel * 128 + note: note 60 on
    // channel index 1 is bit 188.
    std::bitset<16 * 128> sounding;
};

namespace {

// The layer's shared state. Locks are taken in the order m, then insMutex or outsMutex, then a
// MidiOutDevice's own m; the reverse order could deadlock.
struct Devices {
    std::mutex m;  // backend, port lists, opening
    bool chosen = false;
    MidiBackend backend = MidiBackend::Virtual;
    std::unique_ptr<MidiBackendImpl> impl;
    // A device number is an index into these lists, so listing anew can renumber the ports.
    std::vector<MidiPortInfo> ins, outs;
    bool insListed = false, outsListed = false;

    std::mutex insMutex, outsMutex;  // the open handles
    std::set<MidiInDevice*> openIns;
    std::set<MidiOutDevice*> openOuts;
};

// Never destroyed: backend threads may still deliver while the process ends.
Devices& D() {
    static Devices* d = new Devices;
    return *d;
}

// Under D().m.
MidiBackendImpl& Impl() {
    // A backend set by SelectMidiBackend goes before the default. The implementation is made on
    // first use, and again after SelectMidiBackend has dropped it.
    Devices& d = D();
    if (!d.chosen) {
        d.backend = DefaultMidiBackend();
        d.chosen = true;
    }
    if (!d.impl) {
        d.impl = d.backend == MidiBackend::Virtual ? MakeVirtualMidiBackend() : MakeRtMidiBackend(d.backend);
        d.insListed = d.outsListed = false;
    }
    return *d.impl;
}

// Returns the stored list unless it was never filled or `refresh` is set. The reference points
// into D(), so it may be used only while D().m is held.
const std::vector<MidiPortInfo>& Ports(bool input, bool refresh) {
    Devices& d = D();
    MidiBackendImpl& impl = Impl();
    auto list = [&](bool in) {
        std::vector<MidiPortInfo> ports = in ? impl.InputPorts() : impl.OutputPorts();
        // Among the first eight, the ones the sequencer library looks at.
        std::vector<MidiPortInfo> own = BuiltInPorts(in, d.backend);
        // With ten system ports and one built-in port, at = min(10, 7) = 7, so the built-in port
        // is device 7; with three system ports it is device 3, the last. Eight or more built-in
        // ports would go to the front.
        size_t at = std::min(ports.size(), own.size() < 8 ? 8 - own.size() : 0);
        ports.insert(ports.begin() + long(at), own.begin(), own.end());
        return ports;
    };
    if (input) {
        if (refresh || !d.insListed) d.ins = list(true), d.insListed = true;
        return d.ins;
    }
    if (refresh || !d.outsListed) d.outs = list(false), d.outsListed = true;
    return d.outs;
}

// Does not refresh, so `device` means the same port as in the last count. The name is emptied
// before the range check, so a bad number leaves an empty string.
MMRESULT DevCaps(bool input, uint32_t device, std::string* name) {
    if (!name) return MMSYSERR_INVALPARAM;
    name->clear();
    std::lock_guard lock(D().m);
    const auto& ports = Ports(input, false);
    if (device >= ports.size()) return MMSYSERR_BADDEVICEID;
    *name = ports[device].name;
    return MMSYSERR_NOERROR;
}

bool LiveIn(HMIDIIN in) {
    std::lock_guard lock(D().insMutex);
    return in && D().openIns.count(in);
}

// Finds the open output and locks it; null when the handle is not open.
MidiOutDevice* LockOut(HMIDIOUT out, std::unique_lock<std::mutex>* lock) {
    // Held until the device's own lock is taken: midiOutClose has to erase the handle under
    // outsMutex before it deletes, so the device cannot vanish between the lookup and the lock.
    std::lock_guard sets(D().outsMutex);
    if (!out || !D().openOuts.count(out)) return nullptr;
    *lock = std::unique_lock(out->m);
    return out;
}

// The caller holds out->m. Notes are recorded only once the connection has taken the bytes, so a
// failed note-on is not marked as sounding and a failed note-off stays marked.
bool SendLocked(MidiOutDevice* out, const uint8_t* bytes, size_t size) {
    if (!out->conn || !out->conn->Send(bytes, size)) return false;
    uint8_t kind = bytes[0] & 0xF0;
    if (kind == 0x80 || kind == 0x90) {
        // bytes[1] must be below 128, or the index would run into the next channel and, on the
        // last one, past the bitset.
        size_t note = size_t(bytes[0] & 0x0F) * 128 + bytes[1];
        // A note-on with velocity 0 is a note-off in MIDI: 0x90 60 100 sets bit 60, 0x90 60 0
        // clears it.
        out->sounding[note] = kind == 0x90 && bytes[2] != 0;
    }
    return true;
}

// Opens port `device` of the kind as a new device of `open`, the set that
// `setMutex` guards; a port is open once at most. `connect` makes the
// device's connection. On success `*opened` is the device, set under the
// set's lock as it joins the set.
template <class Device, class Connect>
MMRESULT OpenDevice(bool input, uint32_t device, std::mutex& setMutex, std::set<Device*>& open, Device** opened,
                    Connect connect) {
    // Held to the end, so that two callers cannot both find the key free and open the port twice,
    // and so that `ports` stays valid while connecting.
    std::lock_guard lock(D().m);
    const auto& ports = Ports(input, false);
    if (device >= ports.size()) return MMSYSERR_BADDEVICEID;
    std::string key = ports[device].key;
    {
        std::lock_guard sets(setMutex);
        for (Device* o : open)
            if (o->key == key) return MMSYSERR_ALLOCATED;
    }
    auto dev = std::make_unique<Device>();
    dev->key = key;
    dev->name = ports[device].name;
    MMRESULT err = MMSYSERR_ERROR;
    dev->conn = connect(dev.get(), key, &err);
    // `dev` still owns the device here, so a failed connect frees it. A null connection reported
    // with MMSYSERR_NOERROR must not pass for success.
    if (!dev->conn) return err == MMSYSERR_NOERROR ? MMSYSERR_ERROR : err;
    std::lock_guard sets(setMutex);
    *opened = dev.release();
    open.insert(*opened);
    return MMSYSERR_NOERROR;
}

}  // namespace

// Refuses while a device is open, since its connection may come from the implementation that would
// be dropped.
bool SelectMidiBackend(MidiBackend backend) {
    Devices& d = D();
    std::lock_guard lock(d.m);
    {
        std::scoped_lock sets(d.insMutex, d.outsMutex);
        if (!d.openIns.empty() || !d.openOuts.empty()) return false;
    }
    // Choosing the current backend again keeps its implementation and lists, and with them the
    // device numbers.
    if (d.chosen && d.backend == backend) return true;
    // Only dropped here; Impl() makes the next one when it is first needed.
    d.impl.reset();
    d.backend = backend;
    d.chosen = true;
    d.ins.clear();
    d.outs.clear();
    d.insListed = d.outsListed = false;
    return true;
}

MidiBackend CurrentMidiBackend() {
    std::lock_guard lock(D().m);
    // Settles the choice if there was none yet, so that the default is reported and not the
    // initial value of `backend`.
    Impl();
    return D().backend;
}

// Counting is what refreshes the list: the numbers then passed to midiInGetDevCaps and midiInOpen
// index the list made here.
uint32_t midiInGetNumDevs() {
    std::lock_guard lock(D().m);
    return uint32_t(Ports(true, true).size());
}

uint32_t midiOutGetNumDevs() {
    std::lock_guard lock(D().m);
    return uint32_t(Ports(false, true).size());
}

MMRESULT midiInGetDevCaps(uint32_t device, std::string* name) { return DevCaps(true, device, name); }
MMRESULT midiOutGetDevCaps(uint32_t device, std::string* name) { return DevCaps(false, device, name); }

MMRESULT midiInOpen(HMIDIIN* out, uint32_t device, MidiInProc callback, uintptr_t instance) {
    if (!out) return MMSYSERR_INVALPARAM;
    *out = nullptr;
    Devices& d = D();
    HMIDIIN in = nullptr;
    // The callback is in place before the port can deliver.
    auto connect = [&](MidiInDevice* dev, const std::string& key, MMRESULT* err) {
        dev->proc = callback;
        dev->instance = instance;
        return IsBuiltInKey(key) ? OpenBuiltInInput(key, dev, err) : Impl().OpenInput(key, dev, err);
    };
    MMRESULT r = OpenDevice(true, device, d.insMutex, d.openIns, &in, connect);
    if (r != MMSYSERR_NOERROR) return r;
    // Sent after OpenDevice has released its locks and put the handle into openIns, so the
    // callback can already call midiInStart with it. The caller's `*out` is filled only
    // afterwards.
    NotifyMidiInputOpened(in);
    *out = in;
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN in) {
    if (!LiveIn(in)) return MMSYSERR_INVALHANDLE;
    StartMidiInput(in);
    return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN in) {
    if (!LiveIn(in)) return MMSYSERR_INVALHANDLE;
    StopMidiInput(in);
    return MMSYSERR_NOERROR;
}

// Received messages are handed over at once; nothing waits to be dropped.
MMRESULT midiInReset(HMIDIIN in) { return midiInStop(in); }

MMRESULT midiInClose(HMIDIIN in) {
    Devices& d = D();
    {
        std::lock_guard sets(d.insMutex);
        // Leaving the set first makes a second close, or a later start or stop, fail with
        // MMSYSERR_INVALHANDLE.
        if (!in || !d.openIns.erase(in)) return MMSYSERR_INVALHANDLE;
    }
    // Releases the delivery lock before the connection ends: the backend's thread may be waiting
    // for that lock inside Deliver and could not finish otherwise. It then finds `closed` set and
    // returns, and only after that may the device be deleted.
    CloseMidiInput(in);
    in->conn.reset();  // waits for the backend's thread
    delete in;
    return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(HMIDIOUT* out, uint32_t device) {
    if (!out) return MMSYSERR_INVALPARAM;
    *out = nullptr;
    Devices& d = D();
    auto connect = [](MidiOutDevice*, const std::string& key, MMRESULT* err) {
        return IsBuiltInKey(key) ? OpenBuiltInOutput(key, err) : Impl().OpenOutput(key, err);
    };
    return OpenDevice(false, device, d.outsMutex, d.openOuts, out, connect);
}

MMRESULT midiOutShortMsg(HMIDIOUT out, uint32_t message) {
    // The status is the lowest byte: 0x643C90 becomes 0x90, 0x3C, 0x64.
    uint8_t bytes[3] = {uint8_t(message), uint8_t(message >> 8), uint8_t(message >> 16)};
    int size = ShortMessageLength(bytes[0]);
    std::unique_lock<std::mutex> lock;
    MidiOutDevice* dev = LockOut(out, &lock);
    if (!dev) return MMSYSERR_INVALHANDLE;
    if (size == 0) return MMSYSERR_ERROR;
    // Data bytes have seven bits; a higher value is cut, not refused, which also keeps the note
    // index in SendLocked within its channel.
    bytes[1] &= 0x7F;
    bytes[2] &= 0x7F;
    return SendLocked(dev, bytes, size_t(size)) ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT midiOutReset(HMIDIOUT out) {
    std::unique_lock<std::mutex> lock;
    MidiOutDevice* dev = LockOut(out, &lock);
    if (!dev) return MMSYSERR_INVALHANDLE;
    bool ok = true;
    for (size_t note = 0; note < dev->sounding.size(); ++note) {
        if (!dev->sounding[note]) continue;
        // The index taken apart again: bit 188 gives status 0x81 and note 60.
        uint8_t off[3] = {uint8_t(0x80 | (note / 128)), uint8_t(note % 128), 0};
        // The send stands before `&& ok`, so that one failure is remembered but does not keep the
        // remaining notes from being switched off.
        ok = SendLocked(dev, off, 3) && ok;
    }
    dev->sounding.reset();
    // Controller 123 is All Notes Off. It goes to all 16 channels, whether or not `sounding` had a
    // note there.
    for (uint8_t ch = 0; ch < 16; ++ch) {
        uint8_t allOff[3] = {uint8_t(0xB0 | ch), 123, 0};
        ok = dev->conn && dev->conn->Send(allOff, 3) && ok;
    }
    return ok ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT midiOutClose(HMIDIOUT out) {
    {
        std::lock_guard sets(D().outsMutex);
        // Once erased, the handle is no longer found by LockOut, so no new send can begin; one
        // that already holds out->m is waited for before the delete.
        if (!out || !D().openOuts.erase(out)) return MMSYSERR_INVALHANDLE;
    }
    { std::lock_guard wait(out->m); }  // a send in progress ends first
    delete out;
    return MMSYSERR_NOERROR;
}

// The port a device is on now: its own key, else a port of its name.
static const MidiPortInfo* FindPort(const std::vector<MidiPortInfo>& ports, const std::string& key,
                                    const std::string& name) {
    // All keys are tried before any name, so a port of the same name earlier in the list does not
    // win over the exact one. The name finds a port that came back under another key.
    for (const MidiPortInfo& p : ports)
        if (p.key == key) return &p;
    for (const MidiPortInfo& p : ports)
        if (p.name == name) return &p;
    return nullptr;
}

// Borrowed, not owned; null when nobody is registered.
static std::atomic<AwaitedMidiDevices*> gAwaited{nullptr};

void SetAwaitedMidiDevices(AwaitedMidiDevices* owner) { gAwaited.store(owner); }

// The open devices' part of the check.
static int ReconnectOpenDevices() {
    Devices& d = D();
    std::lock_guard lock(d.m);
    MidiBackendImpl& impl = Impl();
    // A list of its own: the device numbers of the last count stay valid.
    std::vector<MidiPortInfo> ins = impl.InputPorts(), outs = impl.OutputPorts();
    std::vector<HMIDIIN> openIns;
    std::vector<HMIDIOUT> openOuts;
    {
        std::scoped_lock sets(d.insMutex, d.outsMutex);
        openIns.assign(d.openIns.begin(), d.openIns.end());
        openOuts.assign(d.openOuts.begin(), d.openOuts.end());
    }
    int lost = 0;
    for (HMIDIIN in : openIns) {
        // Built-in ports are not in the backend's own lists and would be taken for lost.
        if (IsBuiltInKey(in->key)) continue;
        const MidiPortInfo* now = FindPort(ins, in->key, in->name);
        // Left alone only if it was not lost, its port is listed under the same key and the
        // backend still reports the link.
        if (!in->lost && now && now->key == in->key && impl.Linked(in->key, true)) continue;
        // The old connection ends before the key changes and a new one opens. The callback,
        // `started` and startNanos are kept, so a started input goes on with its times counted
        // from the first start and gets no second MIM_OPEN.
        in->conn.reset();  // waits for the backend's thread
        in->lost = true;
        if (now) {
            MMRESULT err = MMSYSERR_NOERROR;
            in->key = now->key;
            in->conn = impl.OpenInput(in->key, in, &err);
            in->lost = !in->conn;
        }
        lost += in->lost;
    }
    for (HMIDIOUT out : openOuts) {
        if (IsBuiltInKey(out->key)) continue;
        const MidiPortInfo* now = FindPort(outs, out->key, out->name);
        bool lostNow;
        {
            std::lock_guard l(out->m);
            lostNow = out->lost;
        }
        if (!lostNow && now && now->key == out->key && impl.Linked(out->key, false)) continue;
        // Opened outside the device's lock: senders are not held up by it.
        std::unique_ptr<MidiOutputConnection> conn;
        // Without a port, `conn` stays null: the swap below marks the output lost, and the next
        // check tries again.
        std::string key = now ? now->key : out->key;
        if (now) {
            MMRESULT err = MMSYSERR_NOERROR;
            conn = impl.OpenOutput(key, &err);
        }
        // Declared outside the lock's scope, so the old connection is destroyed after out->m is
        // released.
        std::unique_ptr<MidiOutputConnection> old;
        {
            std::lock_guard l(out->m);
            old = std::move(out->conn);
            out->conn = std::move(conn);
            out->key = key;
            out->lost = !out->conn;
            // The new connection has had no note-on, so a later midiOutReset owes it no single
            // note-offs.
            out->sounding.reset();
            lost += out->lost;
        }
    }
    return lost;
}

int ReconnectMidiDevices() {
    int lost = ReconnectOpenDevices();
    // Outside the device layer's locks: the owner opens devices.
    if (AwaitedMidiDevices* awaited = gAwaited.load()) lost += awaited->OpenArrived();
    return lost;
}

std::vector<LostMidiDevice> LostMidiDevices() {
    Devices& d = D();
    std::vector<LostMidiDevice> lost;
    {
        // ReconnectOpenDevices changes the inputs' `lost` under this mutex, so the flags hold
        // still here; an output's flag needs the output's own lock as well.
        std::lock_guard lock(d.m);
        std::scoped_lock sets(d.insMutex, d.outsMutex);
        for (HMIDIIN in : d.openIns)
            if (in->lost) lost.push_back({true, in->name});
        for (HMIDIOUT out : d.openOuts) {
            std::lock_guard l(out->m);
            if (out->lost) lost.push_back({false, out->name});
        }
    }
    if (AwaitedMidiDevices* awaited = gAwaited.load()) {
        std::vector<LostMidiDevice> more = awaited->Awaited();
        lost.insert(lost.end(), more.begin(), more.end());
    }
    return lost;
}

// One table for inputs and outputs, with the synthesizer's own codes among the general ones.
static std::string ErrorText(MMRESULT error) {
    switch (error) {
    case MMSYSERR_NOERROR: return "The command was carried out.";
    case MMSYSERR_ERROR: return "An unspecified MIDI error occurred.";
    case MMSYSERR_BADDEVICEID: return "The MIDI device number is out of range.";
    case MMSYSERR_ALLOCATED: return "The MIDI device is already in use.";
    case MMSYSERR_INVALHANDLE: return "The MIDI device handle is not valid.";
    case MMSYSERR_NODRIVER: return "No MIDI driver is available.";
    case MMSYSERR_NOMEM: return "Not enough memory for the MIDI device.";
    case MMSYSERR_INVALPARAM: return "An invalid parameter was passed to a MIDI function.";
    case kSynthNoSoundFont:
        return "The Vexa Synthesizer has no General MIDI soundfont.\nInstall the package "
               "fluid-soundfont-gm (or timgm6mb-soundfont), or name a soundfont file as "
               "SoundFont in the [Synth] section of vexa.INI.";
    case kSynthNoAudio:
        return "The Vexa Synthesizer found no audio output.\nInstall and start PipeWire "
               "(pipewire-pulse) or PulseAudio, or choose AudioDriver in the [Synth] section "
               "of vexa.INI.";
    case kSynthNoLibrary:
        return "The Vexa Synthesizer could not load FluidSynth.\nInstall the package "
               "libfluidsynth3.";
    default: return "Unknown MIDI error " + std::to_string(error) + ".";
    }
}

std::string midiInGetErrorText(MMRESULT error) { return ErrorText(error); }
std::string midiOutGetErrorText(MMRESULT error) { return ErrorText(error); }

}  // namespace vexa::mm
