# Writes a scripted session of at least `lines` console lines that mixes
# every mode of quillmark, to `out`/session, and the same session cut at
# round boundaries into pieces of about `piece` lines, to `out`/piece.N.
#
#   awk -v lines=N -v piece=N -v out=DIR -v name_kw=... -v number_kw=...
#       -v stem1=... -v stem2=... -v stem3=... -v long_name=... -f soak-session.awk
#
# The session is one that gives the same saved file whether it runs in one
# go or piece by piece, each piece starting from the file the one before
# saved: it adds at most 70 records in all (with the 30 of the starting
# file the table never fills, even though a long run keeps its deleted
# slots), adds no empty names (they do not survive a reload), and cuts only
# between rounds, never inside a mode. The whole session ends with "e".
# Pseudo-random choices come from a fixed linear congruential generator, so
# every awk writes the same session.
function next_random() {
  seed = (seed * 16807) % 2147483647  # exact in a double, so every awk agrees
  return int(seed / 16)
}
function emit(text) {
  print text > (out "/session")
  print text > (out "/piece." pieces)
  written++
  in_piece++
}
function student_name(k) { return (k % 3 == 0 ? stem1 : k % 3 == 1 ? stem2 : stem3) (k % 100) }
BEGIN {
  seed = 20240601
  pieces = 1
  junk[0] = ""; junk[1] = "E"; junk[2] = "x"; junk[3] = "A"; junk[4] = "ESC"; junk[5] = " c"
  junk[6] = "\t"; junk[7] = "1234"; junk[8] = "Exit"; junk[9] = "ESC "
  long_line = "z"
  while (length(long_line) < 1500) long_line = long_line "0123456789"
  adds = 0; add_budget = 70
  while (written < lines) {
    progress = written / lines
    r = next_random() % 100
    k = next_random()
    if (r < 20) {  # change by name: name and score on one line
      emit("b"); emit(name_kw); emit(student_name(k) " " (k % 120 - 10)); emit("ESC")
    } else if (r < 35) {  # change by number
      emit("b"); emit(number_kw); emit((1001 + k % 100) " " (k % 101)); emit("ESC")
    } else if (r < 40) {  # change: name and score on two lines, text after the
      # score, a keyword with a blank after it, and a line ending in ESC
      emit("b"); emit(name_kw); emit(student_name(k)); emit((k % 100) " x")
      emit(number_kw " "); emit(number_kw); emit((1001 + k % 100) " " (k % 90) "ESC")
    } else if (r < 44) {  # change: the number after the keyword does not parse
      emit("b"); emit(number_kw); emit("ESC")
    } else if (r < 54) {  # report
      emit("c")
    } else if (r < 64) {  # delete what is not there
      emit("d"); emit(number_kw); emit(9000 + k % 1000); emit(name_kw); emit(stem1 "0" k % 7); emit("ESC")
    } else if (r < 66) {  # delete a student, by number or by name
      emit("d")
      if (k % 2) { emit(number_kw); emit(1001 + k % 100) } else { emit(name_kw); emit(student_name(k)) }
      emit("ESC")
    } else if (r < 69 && adds + 2 <= add_budget * (progress + 0.01)) {  # add, now and then
      emit("a")
      emit(student_name(k) " " (1001 + k % 100) " " (k % 101))
      if (k % 4 == 0) emit(long_name " " (1001 + k % 100) " 61")  # cut to 11 bytes
      else if (k % 4 == 1) emit("ESC ")                              # not the ESC line
      else emit(stem2 "\t" (1001 + k % 100) "\t" (k % 101) " extra words")
      emit("ESC")
      adds += 2
    } else if (r < 72) {
      emit(long_line)
    } else {
      emit(junk[k % 10])
    }
    if (in_piece >= piece && written < lines) {
      close(out "/piece." pieces)
      pieces++
      in_piece = 0
    }
  }
  print "e" > (out "/session")
  print pieces > (out "/pieces")
}
