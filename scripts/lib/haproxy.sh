# HAProxy in TCP mode in front of several distributors, for the cluster demo
# and the benchmark. Source this file, then:
#
#   haproxy_start FOLDER APP_PORT WEB_PORT "127.0.0.1:9191 127.0.0.1:9192" "127.0.0.1:8181 127.0.0.1:8182" \
#                 [WEB_TLS_PORT "127.0.0.1:8543 127.0.0.1:8544"]
#       writes FOLDER/haproxy.cfg and starts HAProxy in the background;
#       sets HAPROXY_PID
#   haproxy_stop
#
# TCP mode: the application protocol and TLS pass through untouched, so
# every instance must hold the same certificate and key. A client's
# connection stays with one instance; a new one goes to the instance with
# the fewest connections that passes its health check.

# one frontend on PORT and its backend of SERVERS, each health-checked
haproxy_section() {
  local name=$1 port=$2 servers=$3 i=0 s
  echo "frontend $name"
  echo "  bind 127.0.0.1:$port"
  echo "  default_backend ${name}_servers"
  echo "backend ${name}_servers"
  echo "  balance leastconn"
  for s in $servers; do
    i=$((i + 1))
    echo "  server ${name}$i $s check inter 500ms fall 2 rise 2"
  done
}

haproxy_start() {
  local folder=$1 app_port=$2 web_port=$3 app_servers=$4 web_servers=$5 cfg=$1/haproxy.cfg
  {
    echo "global"
    echo "  maxconn 4000"
    echo "defaults"
    echo "  mode tcp"
    echo "  timeout connect 2s"
    # longer than the distributor's own idle time-outs: it closes first
    echo "  timeout client 1h"
    echo "  timeout server 1h"
    # a connection refused by a stopped instance is tried on another
    echo "  option redispatch"
    echo "  retries 3"
    haproxy_section application "$app_port" "$app_servers"
    haproxy_section web "$web_port" "$web_servers"
    if [ -n "${6:-}" ]; then
      haproxy_section webtls "$6" "$7"
    fi
  } > "$cfg"
  haproxy -db -f "$cfg" &
  HAPROXY_PID=$!
}

haproxy_stop() {
  if [ -n "${HAPROXY_PID:-}" ]; then
    kill "$HAPROXY_PID" 2>/dev/null || true
    wait "$HAPROXY_PID" 2>/dev/null || true
    HAPROXY_PID=
  fi
}
