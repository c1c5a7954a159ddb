#!/usr/bin/env python3
"""Plants small faults into the game one at a time and reports which the tests catch.

Each list in this folder (*.txt) holds faults as blocks:

    ## the cake mixer never stops
    file: activities/GamePlaySceneCakeMaking.cpp
    - {4, [] { Music::stopAllEffect(); }},
    + {4, [] {}},
    ctest: acceptance.level_three          (optional: further ctest tests to run, a regex)

"- " lines are the text as it stands (it must occur exactly once in the file), "+ " lines what it
becomes; several of each make a block of lines. For each fault the file is changed, the build brought
up to date, every test of the game's test program run (in parallel shards) plus the block's ctest
regex if any, and the file put back, whatever happens. A fault is caught when any of them fails.

    python3 tests/mutants/plant.py [--build build/debug] [--only TEXT] [--filter GTEST_FILTER] [LIST ...]

It first runs the tests on the untouched tree and stops when one fails there (it would count every
fault as caught).

Exit status 0 when every fault was caught, 1 when one got through, 2 when a list is wrong or the
untouched tree fails its tests.
"""
import argparse
import glob
import os
import re
import signal
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.dirname(os.path.abspath(__file__))


class Fault:
    def __init__(self, name, where):
        self.name = name
        self.where = where
        self.file = None
        self.before = []
        self.after = []
        self.ctest = None

    def problem(self):
        if not self.file:
            return "no file:"
        if not self.before:
            return "no '- ' line"
        return None


def parse(text, where):
    """The faults of one list; raises ValueError naming the line of a malformed one."""
    faults = []
    current = None
    for number, line in enumerate(text.splitlines(), 1):
        at = f"{where}:{number}"
        if line.startswith("## "):
            current = Fault(line[3:].strip(), at)
            faults.append(current)
        elif not line.strip() or (line.startswith("#") and not line.startswith("##")):
            continue
        elif current is None:
            raise ValueError(f"{at}: a line before the first '## ' name")
        elif line.startswith("file: "):
            current.file = line[6:].strip()
        elif line.startswith("ctest: "):
            current.ctest = line[7:].strip()
        elif line.startswith("- ") or line == "-":
            current.before.append(line[2:])
        elif line.startswith("+ ") or line == "+":
            current.after.append(line[2:])
        else:
            raise ValueError(f"{at}: not a '## ', 'file: ', 'ctest: ', '- ' or '+ ' line: {line!r}")
    for fault in faults:
        if fault.problem():
            raise ValueError(f"{fault.where}: {fault.name}: {fault.problem()}")
    return faults


def planted(source, fault):
    """The file's text with the fault in it; ValueError when the text to change is not there once."""
    before = "\n".join(fault.before)
    after = "\n".join(fault.after)
    count = source.count(before)
    if count != 1:
        raise ValueError(f"{fault.where}: {fault.name}: the '- ' text occurs {count} times in {fault.file}")
    return source.replace(before, after)


def run(command, log):
    # A GTEST_ variable of the caller's would reach the build's test discovery and leave its test
    # list cut down.
    env = {k: v for k, v in os.environ.items() if not k.startswith("GTEST_")}
    result = subprocess.run(command, cwd=ROOT, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    log.append(result.stdout)
    return result.returncode


def failed_game_tests(build, jobs, only=None):
    """Names of the game tests that failed, the program run in `jobs` shards at once (with `only`, a
    gtest filter, just those tests)."""
    program = os.path.join(build, "tests", "game_tests")
    env = {k: v for k, v in os.environ.items() if not k.startswith("GTEST_")}
    env.update(SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    if only:
        env["GTEST_FILTER"] = only
    shards = []
    for index in range(jobs):
        shard_env = dict(env, GTEST_TOTAL_SHARDS=str(jobs), GTEST_SHARD_INDEX=str(index))
        shards.append(subprocess.Popen([program, "--gtest_brief=1"], cwd=ROOT, env=shard_env,
                                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True))
    failures = []
    for shard in shards:
        output, _ = shard.communicate()
        failures += re.findall(r"^\[  FAILED  \] (\S+\.[^\s,]+)", output, re.M)
        if shard.returncode != 0 and not failures:
            failures.append(f"game_tests exited with {shard.returncode}")
    return sorted(set(failures))


def try_fault(fault, build, jobs, only=None):
    """(caught, what caught it or why it was not tried)."""
    path = os.path.join(ROOT, fault.file)
    with open(path, encoding="utf-8") as f:
        original = f.read()
    changed = planted(original, fault)
    log = []
    try:
        with open(path, "w", encoding="utf-8") as f:
            f.write(changed)
        if run(["cmake", "--build", build, "-j", str(jobs)], log) != 0:
            return True, "the build fails"
        failures = failed_game_tests(build, jobs, only)
        if fault.ctest:
            env_ok = run(["ctest", "--test-dir", build, "-j", str(jobs), "-R", fault.ctest], log) == 0
            if not env_ok:
                failures += re.findall(r"\d+ - (\S+) \(Failed\)", log[-1]) or [f"ctest -R {fault.ctest}"]
        return bool(failures), ", ".join(failures[:4]) + (" ..." if len(failures) > 4 else "")
    finally:
        with open(path, "w", encoding="utf-8") as f:
            f.write(original)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lists", nargs="*", help="fault lists (default: every *.txt beside this script)")
    parser.add_argument("--build", default="build/debug", help="a configured build folder (default build/debug)")
    parser.add_argument("--only", help="only the faults whose name contains this text")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--check", action="store_true", help="only check that every fault still applies")
    parser.add_argument("--filter", help="a gtest filter: run only these game tests for each fault")
    args = parser.parse_args()

    lists = args.lists or sorted(glob.glob(os.path.join(HERE, "*.txt")))
    faults = []
    try:
        for name in lists:
            with open(name, encoding="utf-8") as f:
                faults += parse(f.read(), os.path.relpath(name, ROOT))
        if args.only:
            faults = [f for f in faults if args.only in f.name]
        for fault in faults:
            with open(os.path.join(ROOT, fault.file), encoding="utf-8") as f:
                planted(f.read(), fault)
    except (ValueError, OSError) as error:
        print(error, file=sys.stderr)
        return 2
    if args.check:
        print(f"{len(faults)} faults apply")
        return 0

    build = os.path.join(ROOT, args.build) if not os.path.isabs(args.build) else args.build
    # Ctrl-C still puts the file back (the finally above) before the script ends.
    signal.signal(signal.SIGTERM, lambda *_: (_ for _ in ()).throw(KeyboardInterrupt()))
    # On the untouched tree every test must pass, or each fault would look caught.
    log = []
    if run(["cmake", "--build", build, "-j", str(args.jobs)], log) != 0:
        print("the untouched tree does not build:\n" + log[-1][-2000:], file=sys.stderr)
        return 2
    already = failed_game_tests(build, args.jobs, args.filter)
    if already:
        print("these tests fail before any fault is planted: " + ", ".join(already), file=sys.stderr)
        return 2
    missed = []
    for number, fault in enumerate(faults, 1):
        caught, what = try_fault(fault, build, args.jobs, args.filter)
        print(f"[{number}/{len(faults)}] {'caught' if caught else 'MISSED'}: {fault.name}"
              + (f"  ({what})" if what else ""), flush=True)
        if not caught:
            missed.append(fault)
    # Back to a build of the untouched sources.
    subprocess.run(["cmake", "--build", build, "-j", str(args.jobs)], cwd=ROOT, stdout=subprocess.DEVNULL)
    print(f"{len(faults) - len(missed)} of {len(faults)} faults caught")
    for fault in missed:
        print(f"  missed: {fault.name} ({fault.where})")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
