#!/usr/bin/env bash
# Private MariaDB servers for the tests.
#   testdb.sh start DIR   starts the servers under DIR and writes DIR/env (shell assignments)
#   testdb.sh stop DIR    stops them by process id
# Each server has its own data folder, socket and loopback port; the system's own server is never used.
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
names=(primary replica)
user=quoralis
password=quoralis-test

free_port() {
  local p
  for _ in $(seq 1 200); do
    p=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

start_one() {
  local name=$1 port=$2 d="$dir/$1"
  mkdir -p "$d/data" "$d/tmp"
  local run_as=()
  [[ $(id -u) -eq 0 ]] && run_as=(--user=root)
  mariadb-install-db --no-defaults "${run_as[@]}" --datadir="$d/data" \
    --auth-root-authentication-method=normal --skip-test-db >"$d/install.log" 2>&1
  mariadbd --no-defaults "${run_as[@]}" --datadir="$d/data" --tmpdir="$d/tmp" \
    --socket="$d/mysqld.sock" --pid-file="$d/mysqld.pid" --port="$port" --bind-address=127.0.0.1 \
    --skip-log-bin --skip-name-resolve --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 \
    --sync-binlog=0 --innodb-buffer-pool-size=128M --max-connections=500 --max-allowed-packet=256M \
    --character-set-server=tis620 --collation-server=tis620_thai_ci --log-error="$d/error.log" \
    >/dev/null 2>&1 &
  echo $! >"$d/server.pid"
  for _ in $(seq 1 300); do
    if mariadb --no-defaults -S "$d/mysqld.sock" -u root -e 'select 1' >/dev/null 2>&1; then break; fi
    if ! kill -0 "$(cat "$d/server.pid")" 2>/dev/null; then cat "$d/error.log" >&2; return 1; fi
    sleep 0.1
  done
  mariadb --no-defaults -S "$d/mysqld.sock" -u root <<SQL
CREATE USER '$user'@'%' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'%' WITH GRANT OPTION;
CREATE USER '$user'@'localhost' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'localhost' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
}

case $cmd in
start)
  mkdir -p "$dir"
  : >"$dir/env"
  for n in "${names[@]}"; do
    port=$(free_port)
    start_one "$n" "$port"
    up=${n^^}
    {
      echo "export QUORALIS_TEST_DB_${up}_HOST=127.0.0.1"
      echo "export QUORALIS_TEST_DB_${up}_PORT=$port"
      echo "export QUORALIS_TEST_DB_${up}_SOCKET=$dir/$n/mysqld.sock"
    } >>"$dir/env"
  done
  {
    echo "export QUORALIS_TEST_DB_USER=$user"
    echo "export QUORALIS_TEST_DB_PASSWORD=$password"
  } >>"$dir/env"
  ;;
stop)
  for n in "${names[@]}"; do
    f="$dir/$n/server.pid"
    [[ -f $f ]] || continue
    pid=$(cat "$f")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$f"
  done
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
