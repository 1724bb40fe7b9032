# Run by cpack once the package is written. CPack gives the package's own
# members (debian-binary, control.tar, data.tar) the mode its umask leaves
# (0664 under umask 002); dpkg-deb writes 0644 always, and so does this, so
# that the package's bytes do not depend on who built it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(
    COMMAND perl -e [=[
      my $path = shift;
      open(my $fh, "+<:raw", $path) or die "$path: $!\n";
      my ($magic, $header);
      read($fh, $magic, 8) == 8 && $magic eq "!<arch>\n" or die "$path: not an ar archive\n";
      my $at = 8;
      while (read($fh, $header, 60) == 60) {
        my $size = substr($header, 48, 10) + 0;
        seek($fh, $at + 40, 0);
        print $fh sprintf("%-8s", "100644");
        $at += 60 + $size + ($size % 2);
        seek($fh, $at, 0);
      }
      close($fh) or die "$path: $!\n";
    ]=] "${package}"
    RESULT_VARIABLE fixed)
  if(NOT fixed EQUAL 0)
    message(FATAL_ERROR "could not set the modes of the members of ${package}")
  endif()
endforeach()
