/*
 * Turns an errno value into the name of its constant, for instance the value of ENOENT into the
 * text "ENOENT". The table is put together at compile time from the macros that the system's
 * <cerrno> defines, each entry under its own #ifdef, so the same source builds where some of them
 * are absent. error_name walks the table from the top and hands back the first match, or null when
 * there is none. The table is constant, so calls share it without changing anything, and errno
 * itself is neither read nor set.
 */
#include "platform/errors.h"

#include <cerrno>

namespace quillmark::platform {

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed. It is null for a number outside the table, 0 among them because errno constants are
// positive, so a caller has to test it before printing it as text.
const char* error_name(int error) {
  // A table rather than a switch: some systems give two names one number
  // (EAGAIN and EWOULDBLOCK, ENOTSUP and EOPNOTSUPP), and some lack a name.
  static const struct {
    // Taken from the system's own macro, since the values differ between systems.
    int number;
    // Written out as a literal beside the macro, which by itself would expand to the number.
    const char* name;
  } names[] = {
#ifdef E2BIG
      {E2BIG, "E2BIG"},
#endif
#ifdef EACCES
      {EACCES, "EACCES"},
#endif
#ifdef EADDRINUSE
      {EADDRINUSE, "EADDRINUSE"},
#endif
#ifdef EADDRNOTAVAIL
      {EADDRNOTAVAIL, "EADDRNOTAVAIL"},
#endif
#ifdef EAFNOSUPPORT
      {EAFNOSUPPORT, "EAFNOSUPPORT"},
#endif
#ifdef EAGAIN
      {EAGAIN, "EAGAIN"},
#endif
#ifdef EALREADY
      {EALREADY, "EALREADY"},
#endif
#ifdef EBADF
      {EBADF, "EBADF"},
#endif
#ifdef EBADMSG
      {EBADMSG, "EBADMSG"},
#endif
#ifdef EBUSY
      {EBUSY, "EBUSY"},
#endif
#ifdef ECANCELED
      {ECANCELED, "ECANCELED"},
#endif
#ifdef ECHILD
      {ECHILD, "ECHILD"},
#endif
#ifdef ECONNABORTED
      {ECONNABORTED, "ECONNABORTED"},
#endif
#ifdef ECONNREFUSED
      {ECONNREFUSED, "ECONNREFUSED"},
#endif
#ifdef ECONNRESET
      {ECONNRESET, "ECONNRESET"},
#endif
#ifdef EDEADLK
      {EDEADLK, "EDEADLK"},
#endif
#ifdef EDESTADDRREQ
      {EDESTADDRREQ, "EDESTADDRREQ"},
#endif
#ifdef EDOM
      {EDOM, "EDOM"},
#endif
#ifdef EDQUOT
      {EDQUOT, "EDQUOT"},
#endif
#ifdef EEXIST
      {EEXIST, "EEXIST"},
#endif
#ifdef EFAULT
      {EFAULT, "EFAULT"},
#endif
#ifdef EFBIG
      {EFBIG, "EFBIG"},
#endif
#ifdef EHOSTUNREACH
      {EHOSTUNREACH, "EHOSTUNREACH"},
#endif
#ifdef EIDRM
      {EIDRM, "EIDRM"},
#endif
#ifdef EILSEQ
      {EILSEQ, "EILSEQ"},
#endif
#ifdef EINPROGRESS
      {EINPROGRESS, "EINPROGRESS"},
#endif
#ifdef EINTR
      {EINTR, "EINTR"},
#endif
#ifdef EINVAL
      {EINVAL, "EINVAL"},
#endif
#ifdef EIO
      {EIO, "EIO"},
#endif
#ifdef EISCONN
      {EISCONN, "EISCONN"},
#endif
#ifdef EISDIR
      {EISDIR, "EISDIR"},
#endif
#ifdef ELOOP
      {ELOOP, "ELOOP"},
#endif
#ifdef EMFILE
      {EMFILE, "EMFILE"},
#endif
#ifdef EMLINK
      {EMLINK, "EMLINK"},
#endif
#ifdef EMSGSIZE
      {EMSGSIZE, "EMSGSIZE"},
#endif
#ifdef ENAMETOOLONG
      {ENAMETOOLONG, "ENAMETOOLONG"},
#endif
#ifdef ENETDOWN
      {ENETDOWN, "ENETDOWN"},
#endif
#ifdef ENETRESET
      {ENETRESET, "ENETRESET"},
#endif
#ifdef ENETUNREACH
      {ENETUNREACH, "ENETUNREACH"},
#endif
#ifdef ENFILE
      {ENFILE, "ENFILE"},
#endif
#ifdef ENOBUFS
      {ENOBUFS, "ENOBUFS"},
#endif
#ifdef ENODATA
      {ENODATA, "ENODATA"},
#endif
#ifdef ENODEV
      {ENODEV, "ENODEV"},
#endif
#ifdef ENOENT
      {ENOENT, "ENOENT"},
#endif
#ifdef ENOEXEC
      {ENOEXEC, "ENOEXEC"},
#endif
#ifdef ENOLCK
      {ENOLCK, "ENOLCK"},
#endif
#ifdef ENOLINK
      {ENOLINK, "ENOLINK"},
#endif
#ifdef ENOMEM
      {ENOMEM, "ENOMEM"},
#endif
#ifdef ENOMSG
      {ENOMSG, "ENOMSG"},
#endif
#ifdef ENOPROTOOPT
      {ENOPROTOOPT, "ENOPROTOOPT"},
#endif
#ifdef ENOSPC
      {ENOSPC, "ENOSPC"},
#endif
#ifdef ENOSYS
      {ENOSYS, "ENOSYS"},
#endif
#ifdef ENOTCONN
      {ENOTCONN, "ENOTCONN"},
#endif
#ifdef ENOTDIR
      {ENOTDIR, "ENOTDIR"},
#endif
#ifdef ENOTEMPTY
      {ENOTEMPTY, "ENOTEMPTY"},
#endif
#ifdef ENOTRECOVERABLE
      {ENOTRECOVERABLE, "ENOTRECOVERABLE"},
#endif
#ifdef ENOTSOCK
      {ENOTSOCK, "ENOTSOCK"},
#endif
#ifdef ENOTSUP
      {ENOTSUP, "ENOTSUP"},
#endif
#ifdef ENOTTY
      {ENOTTY, "ENOTTY"},
#endif
#ifdef ENXIO
      {ENXIO, "ENXIO"},
#endif
#ifdef EOPNOTSUPP
      {EOPNOTSUPP, "EOPNOTSUPP"},
#endif
#ifdef EOVERFLOW
      {EOVERFLOW, "EOVERFLOW"},
#endif
#ifdef EOWNERDEAD
      {EOWNERDEAD, "EOWNERDEAD"},
#endif
#ifdef EPERM
      {EPERM, "EPERM"},
#endif
#ifdef EPIPE
      {EPIPE, "EPIPE"},
#endif
#ifdef EPROTO
      {EPROTO, "EPROTO"},
#endif
#ifdef EPROTONOSUPPORT
      {EPROTONOSUPPORT, "EPROTONOSUPPORT"},
#endif
#ifdef EPROTOTYPE
      {EPROTOTYPE, "EPROTOTYPE"},
#endif
#ifdef ERANGE
      {ERANGE, "ERANGE"},
#endif
#ifdef EROFS
      {EROFS, "EROFS"},
#endif
#ifdef ESPIPE
      {ESPIPE, "ESPIPE"},
#endif
#ifdef ESRCH
      {ESRCH, "ESRCH"},
#endif
#ifdef ESTALE
      {ESTALE, "ESTALE"},
#endif
#ifdef ETIMEDOUT
      {ETIMEDOUT, "ETIMEDOUT"},
#endif
#ifdef ETXTBSY
      {ETXTBSY, "ETXTBSY"},
#endif
#ifdef EWOULDBLOCK
      {EWOULDBLOCK, "EWOULDBLOCK"},
#endif
#ifdef EXDEV
      {EXDEV, "EXDEV"},
#endif
  };
  // Table order decides between names that share a number. Where EAGAIN and EWOULDBLOCK are both
  // 11, as on most Linux systems, 11 gives "EAGAIN" because that entry comes first; ENOTSUP
  // likewise goes before EOPNOTSUPP. Moving an alias higher up would change the name returned.
  for (const auto& entry : names)
    if (entry.number == error) return entry.name;
  return nullptr;
}

}  // namespace quillmark::platform
