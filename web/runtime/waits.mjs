// The program's waits on a clock: WASI's poll_oneoff, which the C library's
// sleep, usleep, nanosleep and std::this_thread::sleep_for come down to.
// A clock subscription (relative or absolute, on the real-time or the
// monotonic clock) waits for real through the host's sleep(ms), which
// blocks; of several, the earliest ends the wait and every one due by then
// is reported. A subscription on a descriptor (ready to read or write) is
// not kept here: it is answered at once with an event of error ENOTSUP, and
// nothing waits.
//
// The clocks are those of clock_time_get: the real-time one (id 0) from
// Date.now(), every other one from performance.now(), in nanoseconds. A
// relative wait is measured on the monotonic one.
import { ERRNO } from "./folder.mjs";

const { INVAL: EINVAL, NOTSUP: ENOTSUP } = ERRNO;
const CLOCK = 0, FD_READ = 1, FD_WRITE = 2;
const MONOTONIC = 1;
const ABSTIME = 1;
const SUBSCRIPTION = 48, EVENT = 32;

export const clockNow = (id) =>
  id === 0 ? BigInt(Date.now()) * 1000000n : BigInt(Math.round(performance.now() * 1e6));

// poll_oneoff(in, out, count, events) over the program's memory (memory()
// gives it), waiting with sleep(ms).
export function pollOneoff(memory, sleep, now = clockNow) {
  return (input, output, count, eventsOut) => {
    const view = () => new DataView(memory().buffer);
    if (count === 0) return EINVAL;
    const subscriptions = [];
    for (let i = 0; i < count; i++) {
      const at = input + SUBSCRIPTION * i, v = view();
      const s = { userdata: v.getBigUint64(at, true), tag: v.getUint8(at + 8) };
      if (s.tag === CLOCK) {
        const clock = v.getUint32(at + 16, true);
        const timeout = v.getBigUint64(at + 24, true);
        // A length of time is waited on the monotonic clock, whatever clock
        // it names: the real-time one counts whole milliseconds, and a
        // sleep measured on it could end up to one short (the C library's
        // nanosleep names the real-time clock).
        const absolute = v.getUint16(at + 40, true) & ABSTIME;
        s.clock = absolute ? clock : MONOTONIC;
        s.deadline = absolute ? timeout : now(s.clock) + timeout;
      } else if (s.tag === FD_READ || s.tag === FD_WRITE) {
        s.fd = v.getUint32(at + 16, true);
      } else {
        return EINVAL;
      }
      subscriptions.push(s);
    }
    let events;
    const descriptors = subscriptions.filter((s) => s.tag !== CLOCK);
    if (descriptors.length > 0) {
      events = descriptors.map((s) => ({ ...s, error: ENOTSUP }));
    } else {
      // Until the earliest deadline, on its own clock: the host's sleep may
      // end a little early, and then sleeps again for the rest.
      const first = subscriptions.reduce((a, b) => (b.deadline - now(b.clock) < a.deadline - now(a.clock) ? b : a));
      for (let left = first.deadline - now(first.clock); left > 0n; left = first.deadline - now(first.clock))
        sleep(Math.ceil(Number(left) / 1e6));
      events = subscriptions.filter((s) => s === first || s.deadline <= now(s.clock)).map((s) => ({ ...s, error: 0 }));
    }
    const v = view();
    events.forEach((e, i) => {
      const at = output + EVENT * i;
      new Uint8Array(memory().buffer, at, EVENT).fill(0);
      v.setBigUint64(at, e.userdata, true);
      v.setUint16(at + 8, e.error, true);
      v.setUint8(at + 10, e.tag);
    });
    v.setUint32(eventsOut, events.length, true);
    return 0;
  };
}
